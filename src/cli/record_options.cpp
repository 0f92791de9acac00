/*
 * Adds the record command's options to the shared option table and checks the finished command
 * line. The rows' actions store into one RecordOptions while arguments are parsed and refuse a
 * value that is wrong by itself. Conflicts between options and parameter names show up only when
 * all are known, so CheckRecordCommand belongs after the parsing. RecordedName gives the one
 * spelling its checks compare, and StartCommand turns the stored motion word into the drive's
 * command.
 */
#include "cli/record_options.h"

#include <iterator>
#include <optional>
#include <set>

#include "cli/cli_options.h"

namespace cli {
namespace {

// Whole milliseconds from a decimal number of seconds ("2", "0.5", "1.250"); false for anything
// else, for 0 and for more than a day.
bool SecondsToMs(const std::string& text, long& ms) {
  // The largest accepted value, 86400.000, takes nine characters, so twelve leave room for a few
  // leading zeros.
  if (text.empty() || text.size() > 12) return false;
  long whole = 0, fraction = 0, scale = 1000;
  size_t i = 0;
  bool digits = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, digits = true) {
    whole = whole * 10 + (text[i] - '0');
    // Past a day already; stopping here keeps the sum below from wrapping a 32-bit long.
    if (whole > 86400) return false;
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, digits = true) {
      if (scale == 1) return false;  // finer than a millisecond
      // The scale drops to 100, 10 and 1 over the three places, so "1.25" adds 200 + 50 = 250 to
      // the 1000 of the whole second. A fourth digit is refused even when it is 0.
      scale /= 10;
      fraction += (text[i] - '0') * scale;
    }
  }
  // A sign, a blank or a second point stops the scan early and is refused here, as is a lone
  // point. One digit on either side is enough: "5." and ".5" both pass.
  if (i != text.size() || !digits) return false;
  ms = whole * 1000 + fraction;
  // "86400.5" gets past the whole-second check above and is refused here, as 86400500 ms.
  return ms > 0 && ms <= 86400L * 1000;
}

}  // namespace

// The rows are copied into the table, but their actions hold a reference to r: r must outlive
// every parse made with that table. The local refuse is captured by copy for the same reason.
void AddRecordOptions(std::vector<platform::OptionEntry>& table, RecordOptions& r) {
  using platform::OptionArgument;
  using platform::OptionRefusal;
  using platform::OptionValue;
  using Verdict = std::optional<OptionRefusal>;
  auto refuse = [](const char* message) { return Verdict(OptionRefusal{message}); };
  const platform::OptionEntry rows[] = {
      {.names = {"--interval"},
       .value = OptionValue::kNumber,
       .number = {.low = 1, .high = 3600L * 1000, .maxDigits = 8},
       .bad = "option --interval needs whole milliseconds from 1 to 3600000",
       .action = [&r](const OptionArgument& a) -> Verdict {
         r.given = true;
         r.intervalMs = a.number;
         return std::nullopt;
       }},
      {.names = {"--duration"},
       .value = OptionValue::kText,
       .action = [&r, refuse](const OptionArgument& a) -> Verdict {
         r.given = true;
         if (SecondsToMs(a.value, r.durationMs)) return std::nullopt;
         return refuse("option --duration needs seconds above 0 (at most 86400, to the millisecond)");
       }},
      {.names = {"--until-in-position"},
       .action = [&r](const OptionArgument&) -> Verdict {
         r.given = true;
         r.untilInPosition = true;
         return std::nullopt;
       }},
      {.names = {"--start"},
       .value = OptionValue::kText,
       .action = [&r, refuse](const OptionArgument& a) -> Verdict {
         r.given = true;
         if (a.value == "move" || a.value == "program" || a.value == "home") {
           r.start = a.value;
           return std::nullopt;
         }
         return refuse(a.value == "jog" ? "option --start takes no jog: nothing would stop it (move, program or home)"
                                        : "option --start needs move, program or home");
       }},
      {.names = {"--csv"},
       .value = OptionValue::kText,
       .action = [&r](const OptionArgument& a) -> Verdict {
         r.given = true;
         r.csv = a.value;
         r.csvGiven = true;
         return std::nullopt;
       }},
      {.names = {"--svg"},
       .value = OptionValue::kText,
       .action = [&r, refuse](const OptionArgument& a) -> Verdict {
         r.given = true;
         if (a.value == "-") return refuse("option --svg needs a file (the chart is not written to stdout)");
         r.svg = a.value;
         return std::nullopt;
       }},
  };
  table.insert(table.end(), std::begin(rows), std::end(rows));
}

bool CheckRecordCommand(const RecordOptions& r, const std::vector<std::string>& words, bool json, std::string& error) {
  if (words.size() < 2) {
    error = "record needs at least one parameter name, e.g. P51";
    return false;
  }
  std::set<std::string> seen;
  bool inPosition = false;
  for (size_t i = 1; i < words.size(); ++i) {
    if (!IsParameterName(words[i])) {
      error = "'" + words[i] + "' is no parameter name (e.g. P51)";
      return false;
    }
    // Compared in the recorded spelling, so P51 and p051 count as the same parameter and p0336
    // satisfies --until-in-position.
    const std::string name = RecordedName(words[i]);
    if (!seen.insert(name).second) {
      error = "record names " + name + " twice";
      return false;
    }
    inPosition = inPosition || name == "P336";
  }
  if (r.untilInPosition && !inPosition) {
    error = "--until-in-position watches P336: name it among the parameters";
    return false;
  }
  if (json && r.csv == "-") {
    error = "--json and --csv - both write stdout; give --csv a file";
    return false;
  }
  // An empty file name looks the same in csv as no --csv at all; csvGiven tells the two apart.
  if (r.csvGiven && r.csv.empty()) {
    error = "option --csv needs a file or -";
    return false;
  }
  if (!r.svg.empty() && r.svg == r.csv) {
    error = "--csv and --svg name the same file";
    return false;
  }
  return true;
}

std::string RecordedName(const std::string& name) {
  // The search starts behind the letter: "p051" finds the 5 at index 2 and gives "P51". With
  // nothing but zeros, as in "P000", none is found and a single 0 is kept.
  const size_t first = name.find_first_not_of('0', 1);
  return "P" + (first == std::string::npos ? std::string("0") : name.substr(first));
}

std::string StartCommand(const std::string& start) {
  if (start == "move") return "#e\r";
  if (start == "program") return "#p0=1\r";
  if (start == "home") return "#h\r";
  return {};
}

}  // namespace cli
