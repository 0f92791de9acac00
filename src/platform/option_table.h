// Command lines read against a table of options: each entry gives the option's names, whether
// it takes a value and of what kind, what is told when the value is missing or wrong, and what
// the option does. One parser serves vexa and vexa-sim; each program keeps its own table.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/whole_number.h"

namespace platform {

enum class OptionValue {
  kNone,    // a flag
  kText,    // any text but the empty one
  kNumber,  // a whole number by the entry's `number` rule
  kChoice,  // one of the entry's `choices`, exactly as written
};

// What a flag written with a value ("--flag=value") is.
enum class FlagValue {
  kRefused,  // "option --flag takes no value"
  kUnknown,  // no option at all: "unknown option '--flag=value'"
  kIgnored,  // the flag; the value is dropped
};

// Why the command line is refused, and how to tell it.
struct OptionRefusal {
  std::string message;
  bool plain = false;  // a finding about the value itself, told without pointing to --help
};

// The option as found on the command line.
struct OptionArgument {
  std::string_view name;  // the name it was given by
  std::string value;      // its value as written; empty for a flag
  long number = 0;        // OptionValue::kNumber: the value read
};

// Stores what the option says or acts on it; a refusal ends the parsing with it.
using OptionAction = std::function<std::optional<OptionRefusal>(const OptionArgument&)>;

struct OptionEntry {
  std::vector<std::string_view> names;  // "--help", "-h"
  OptionValue value = OptionValue::kNone;
  WholeNumberRule number = {};
  std::vector<std::string_view> choices = {};
  // Told for a value that is missing or empty; empty: "option NAME needs a value".
  std::string missing = {};
  // Told for a value that is not of its kind, with "{value}" standing for the value as
  // written; empty: the same as `missing`.
  std::string bad = {};
  FlagValue flagValue = FlagValue::kRefused;
  bool ends = false;  // the parsing stops after it (--help, --version)
  OptionAction action = {};
};

// What besides options a command line holds.
struct OptionSyntax {
  // Arguments that are no option are words (a command and its arguments), "-" is one too, and
  // "--" makes every later argument a word. Without: every argument must be an option.
  bool words = false;
  // An unknown option is named as it was written ("--frob=1"); without: its name alone.
  bool unknownAsWritten = false;
};

struct OptionParse {
  std::optional<OptionRefusal> refusal;  // the first argument that is refused
  std::string_view ended;                // the first name of the entry that ended the parsing
  std::vector<std::string> words;
};

// Reads args (without the program's name) from the first to the last, or to the first refusal or
// ending entry. Only an argument that starts with "--" is split at its first "=" into name and
// value; an option that takes a value and has none after "=" takes the next argument, whatever
// it is. A repeated option acts again.
OptionParse ParseOptions(const std::vector<std::string>& args, const std::vector<OptionEntry>& table,
                         const OptionSyntax& syntax = {});

// Actions for the common cases.
OptionAction SetFlag(bool& target);
OptionAction StoreText(std::string& target);
template <typename Number>
OptionAction StoreNumber(Number& target) {
  return [&target](const OptionArgument& a) -> std::optional<OptionRefusal> {
    target = static_cast<Number>(a.number);
    return std::nullopt;
  };
}

}  // namespace platform
