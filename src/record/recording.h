// A recording of live drive values: the parameters polled, one row of values per polling round
// with its time, and what is made of it (CSV, the JSON document with its summary). Plain data
// and text; the polling itself is the command's (src/cli/record.cpp).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace record {

// How a parameter is drawn: a line for numbers, steps for flags and states, one step trace per
// bit for a bit set (the inputs).
enum class Plot { kLine, kSteps, kBits };

struct Column {
  std::string name;   // "P51", as sent to the drive
  std::string title;  // the catalogue's name (UTF-8); empty when the catalogue has none
  std::string unit;   // UTF-8, empty: plain numbers
  Plot plot = Plot::kLine;
  std::vector<std::string> bitNames;  // kBits: one name per bit, bit 0 first (UTF-8)
};

struct Round {
  int64_t tMs = 0;  // time of the round's first answer, from the first round's
  // The drive's number for each column as canonical decimal text ("-12.5", "0.0000"); empty
  // for a gap (the query failed or brought no number).
  std::vector<std::string> values;
};

struct Recording {
  std::vector<Column> columns;
  std::vector<Round> rounds;
};

// The drive's number text as a decimal number: an optional "-", digits with at most one ".",
// and at least one digit. Leading zeros of the whole part are dropped ("007" is "7", ".5" is
// "0.5", "5." is "5"); the fraction keeps its digits. Nothing for anything else ("", "-",
// "3/4", "1.2.3").
std::optional<std::string> CanonicalNumber(std::string_view text);
// The number's value; text must be canonical.
double NumberValue(const std::string& text);

// "12.345": milliseconds as seconds with three decimals, independent of the locale.
std::string Seconds(int64_t ms);

// The header line "t_s,P51,P336" with its line end.
std::string CsvHeader(const Recording& r);
// One row "0.125,1500.25,0", a gap as an empty field, with its line end.
std::string CsvRow(const Round& round);
std::string FormatCsv(const Recording& r);

// What the JSON document says beside the samples.
struct RunFacts {
  std::string device;    // "drive 1 (COM1 /dev/ttyUSB0, 9600 baud)"
  std::string start;     // "move", "program", "home" or empty
  std::string ended;     // "duration", "in-position", "interrupted", "lost", "start-refused"
  int64_t elapsedMs = 0; // from the first round's start to the last round's end
  double lineLimit = 0;  // rounds per second the line allows for the queries asked (0: unknown)
  std::vector<int> gaps; // per column
};

// Rounds per second over elapsedMs; 0 without rounds or time.
double RoundsPerSecond(size_t rounds, int64_t elapsedMs);
// The rounds per second a line allows when every round moves charsPerRound characters of 11
// bits each (start bit, 8 data bits, 2 stop bits).
double LineLimit(double charsPerRound, unsigned baud);

// {"device": …, "parameters": […], "samples": [{"t_s": 0.000, "P51": 0, …}, …], "summary":
// {"samples", "seconds", "rounds_per_second", "line_limit_rounds_per_second", "of_line_limit",
// "gaps": {"P51": 0, …}, "min": {…}, "max": {…}}, "start", "ended"}; a gap is null, and min and
// max are null for a column without any value. device is UTF-8.
std::string FormatJson(const Recording& r, const RunFacts& facts);
// The same without the braces and the device: the members that the command mode's one JSON
// document carries beside the link it names.
std::string FormatJsonMembers(const Recording& r, const RunFacts& facts);

}  // namespace record
