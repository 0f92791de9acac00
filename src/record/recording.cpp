/*
 * Checks number text and turns a Recording into CSV and JSON. Values travel as text:
 * CanonicalNumber brings them into a form that JSON accepts unquoted, and the formatters copy that
 * text as it stands, using NumberValue only to compare. An empty string marks a gap throughout.
 * FormatCsv is built from CsvHeader and CsvRow, and FormatJson wraps FormatJsonMembers in braces
 * with the device in front.
 */
#include "record/recording.h"

#include <charconv>
#include <cstdio>
#include <limits>

namespace record {
namespace {

// A JSON string of UTF-8 text.
std::string JsonString(std::string_view text) {
  std::string out = "\"";
  // The bytes are taken as unsigned so that those of multi-byte UTF-8 characters, 0x80 and up, do
  // not compare as negative and get escaped as control characters.
  for (unsigned char c : text) {
    if (c == '"') out += "\\\"";
    else if (c == '\\') out += "\\\\";
    else if (c < 0x20) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\u%04x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// A rate with three decimals, without the locale's decimal comma.
std::string Rate(double value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 3);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

}  // namespace

std::optional<std::string> CanonicalNumber(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  // A minus counts only in first place; one further on, or a plus anywhere, is refused by the
  // loop.
  if (i < text.size() && text[i] == '-') negative = true, ++i;
  std::string whole, fraction;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      (point ? fraction : whole) += c;
    } else {
      return std::nullopt;
    }
  }
  // Refuses "", "-" and ".", which pass the loop without a digit.
  if (whole.empty() && fraction.empty()) return std::nullopt;
  const size_t first = whole.find_first_not_of('0');
  // JSON allows neither leading zeros nor a bare point, so "-007.50" becomes "-7.50" and an empty
  // whole part becomes "0".
  whole = first == std::string::npos ? "0" : whole.substr(first);
  std::string out = whole;
  if (!fraction.empty()) out += "." + fraction;
  // "-0" and "-0.000" stay negative: the drive's text, as far as a number can hold it.
  return negative ? "-" + out : out;
}

// Reads a point whatever the locale. Text that does not parse gives 0, so callers test for the
// empty gap first.
double NumberValue(const std::string& text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::string Seconds(int64_t ms) {
  char buf[32];
  const char* sign = ms < 0 ? "-" : "";
  // The sign is split off because -250 / 1000 is 0 and would lose it; -250 gives "-0.250".
  const long long a = ms < 0 ? -static_cast<long long>(ms) : static_cast<long long>(ms);
  std::snprintf(buf, sizeof buf, "%s%lld.%03lld", sign, a / 1000, a % 1000);
  return buf;
}

std::string CsvHeader(const Recording& r) {
  std::string line = "t_s";
  for (const Column& c : r.columns) line += "," + c.name;
  return line + "\n";
}

// Fields are written without quoting, so they must hold no comma. Columns line up with the header
// only if the round has one entry per column, gaps included.
std::string CsvRow(const Round& round) {
  std::string line = Seconds(round.tMs);
  for (const std::string& v : round.values) line += "," + v;
  return line + "\n";
}

std::string FormatCsv(const Recording& r) {
  std::string text = CsvHeader(r);
  for (const Round& round : r.rounds) text += CsvRow(round);
  return text;
}

double RoundsPerSecond(size_t rounds, int64_t elapsedMs) {
  if (rounds == 0 || elapsedMs <= 0) return 0;
  return static_cast<double>(rounds) * 1000.0 / static_cast<double>(elapsedMs);
}

double LineLimit(double charsPerRound, unsigned baud) {
  if (charsPerRound <= 0) return 0;
  // 24 characters per round at 9600 baud: 9600 / 264, about 36.4 rounds per second.
  return static_cast<double>(baud) / (11.0 * charsPerRound);
}

std::string FormatJson(const Recording& r, const RunFacts& facts) {
  return "{\"device\": " + JsonString(facts.device) + ", " + FormatJsonMembers(r, facts) + "}\n";
}

std::string FormatJsonMembers(const Recording& r, const RunFacts& facts) {
  const size_t n = r.columns.size();
  std::string out = "\"parameters\": [";
  for (size_t i = 0; i < n; ++i) out += (i ? ", " : "") + JsonString(r.columns[i].name);
  out += "], \"start\": " + (facts.start.empty() ? std::string("null") : JsonString(facts.start));
  out += ", \"ended\": " + JsonString(facts.ended) + ", \"samples\": [";
  // Starting at the infinities makes a column's first value both its minimum and its maximum.
  std::vector<double> low(n, std::numeric_limits<double>::infinity());
  std::vector<double> high(n, -std::numeric_limits<double>::infinity());
  std::vector<std::string> lowText(n), highText(n);
  for (size_t k = 0; k < r.rounds.size(); ++k) {
    const Round& round = r.rounds[k];
    out += (k ? ", " : "") + std::string("{\"t_s\": ") + Seconds(round.tMs);
    for (size_t i = 0; i < n; ++i) {
      // A round with fewer values than columns counts as having gaps at the end.
      const std::string& v = i < round.values.size() ? round.values[i] : std::string();
      out += ", " + JsonString(r.columns[i].name) + ": " + (v.empty() ? "null" : v);
      if (v.empty()) continue;
      const double x = NumberValue(v);
      // Keeps the value's own text, so "12.50" is not reformatted in the summary. The strict
      // comparison keeps the earliest of equal values.
      if (x < low[i]) low[i] = x, lowText[i] = v;
      if (x > high[i]) high[i] = x, highText[i] = v;
    }
    out += "}";
  }
  const double rate = RoundsPerSecond(r.rounds.size(), facts.elapsedMs);
  out += "], \"summary\": {\"samples\": " + std::to_string(r.rounds.size());
  out += ", \"seconds\": " + Seconds(facts.elapsedMs);
  out += ", \"rounds_per_second\": " + Rate(rate);
  out += ", \"line_limit_rounds_per_second\": " + (facts.lineLimit > 0 ? Rate(facts.lineLimit) : "null");
  // The share of the limit reached: 18 rounds per second of 36 gives 0.500. An unknown limit gives
  // null and avoids the division by zero.
  out += ", \"of_line_limit\": " + (facts.lineLimit > 0 ? Rate(rate / facts.lineLimit) : "null");
  // Writes one object keyed by column name; value(i) must return finished JSON text.
  auto perColumn = [&](const char* key, auto value) {
    out += std::string(", \"") + key + "\": {";
    for (size_t i = 0; i < n; ++i) out += (i ? ", " : "") + JsonString(r.columns[i].name) + ": " + value(i);
    out += "}";
  };
  perColumn("gaps", [&](size_t i) { return std::to_string(i < facts.gaps.size() ? facts.gaps[i] : 0); });
  // An empty text means the column never had a value; infinity is not valid JSON and must not get
  // out.
  perColumn("min", [&](size_t i) { return lowText[i].empty() ? std::string("null") : lowText[i]; });
  perColumn("max", [&](size_t i) { return highText[i].empty() ? std::string("null") : highText[i]; });
  return out + "}";
}

}  // namespace record
