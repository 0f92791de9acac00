#include "platform/option_table.h"

#include <algorithm>

namespace platform {
namespace {

const OptionEntry* Find(const std::vector<OptionEntry>& table, std::string_view name) {
  for (const OptionEntry& e : table)
    if (std::find(e.names.begin(), e.names.end(), name) != e.names.end()) return &e;
  return nullptr;
}

std::string WithValue(std::string text, std::string_view value) {
  static constexpr std::string_view kMark = "{value}";
  if (size_t at = text.find(kMark); at != std::string::npos) text.replace(at, kMark.size(), value);
  return text;
}

// Whether the value is one the entry takes; the number read goes into a.number.
bool OfItsKind(const OptionEntry& e, OptionArgument& a) {
  switch (e.value) {
    case OptionValue::kNumber:
      if (std::optional<long> n = ParseWholeNumber(a.value, e.number)) {
        a.number = *n;
        return true;
      }
      return false;
    case OptionValue::kChoice:
      return std::find(e.choices.begin(), e.choices.end(), a.value) != e.choices.end();
    case OptionValue::kNone:
    case OptionValue::kText:
      break;
  }
  return true;
}

}  // namespace

OptionParse ParseOptions(const std::vector<std::string>& args, const std::vector<OptionEntry>& table,
                         const OptionSyntax& syntax) {
  OptionParse result;
  bool wordsOnly = false;
  auto refuse = [&](std::string message) {
    result.refusal = OptionRefusal{std::move(message)};
    return result;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (syntax.words && (wordsOnly || arg == "-" || arg.rfind('-', 0) != 0)) {
      result.words.push_back(arg);
      continue;
    }
    if (syntax.words && arg == "--") {
      wordsOnly = true;
      continue;
    }
    std::string_view name = arg;
    OptionArgument a;
    bool hasValue = false;
    if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = std::string_view(arg).substr(0, eq);
      a.value = arg.substr(eq + 1);
      hasValue = true;
    }
    a.name = name;
    const OptionEntry* e = Find(table, name);
    auto unknown = [&] { return refuse("unknown option '" + std::string(syntax.unknownAsWritten ? arg : name) + "'"); };
    if (!e) return unknown();
    if (e->value == OptionValue::kNone) {
      if (hasValue && e->flagValue == FlagValue::kRefused) return refuse("option " + std::string(name) + " takes no value");
      if (hasValue && e->flagValue == FlagValue::kUnknown) return unknown();
      a.value.clear();
    } else {
      const std::string missing = e->missing.empty() ? "option " + std::string(name) + " needs a value" : e->missing;
      if (!hasValue) {
        if (i + 1 >= args.size()) return refuse(missing);
        a.value = args[++i];
      }
      if (a.value.empty()) return refuse(missing);
      if (!OfItsKind(*e, a)) return refuse(e->bad.empty() ? missing : WithValue(e->bad, a.value));
    }
    if (e->action) {
      if (std::optional<OptionRefusal> r = e->action(a)) {
        result.refusal = std::move(r);
        return result;
      }
    }
    if (e->ends) {
      result.ended = e->names.front();
      return result;
    }
  }
  return result;
}

OptionAction SetFlag(bool& target) {
  return [&target](const OptionArgument&) -> std::optional<OptionRefusal> {
    target = true;
    return std::nullopt;
  };
}

OptionAction StoreText(std::string& target) {
  return [&target](const OptionArgument& a) -> std::optional<OptionRefusal> {
    target = a.value;
    return std::nullopt;
  };
}

}  // namespace platform
