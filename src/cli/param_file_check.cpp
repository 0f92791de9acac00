/*
 * Turns the text of a parameter file into parsed values, or into an exit code with a message that
 * points at the fault. Both entry points only obtain the lines, from a path or from bytes in
 * memory, and hand them to CheckLines, so the two apply the same tests. Those run from coarse to
 * fine: is it a parameter file at all, does it parse, can the values be sent, is anything missing.
 * The first failure ends the check, so a caller may rely on `file` only after kExitDone.
 */
#include "cli/param_file_check.h"

#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/cli_support.h"
#include "params/catalogue.h"
#include "params/param_compare.h"

namespace cli {
namespace {

std::string Names(params::CatalogueState& cat, const std::vector<int>& indices) {
  std::string text;
  for (int index : indices) text += (text.empty() ? "" : ", ") + cat.ParameterCatalogue[index].Number;
  return text;
}

// Why a parameter file's line cannot be taken.
std::string FaultText(const params::ParsedParameterFile& file) {
  using params::ParameterFileFault;
  const std::string name = Shown(file.faultName);
  switch (file.fault) {
    case ParameterFileFault::kNone: break;
    case ParameterFileFault::kNoEquals: return "a line without \"=\"";
    case ParameterFileFault::kUnknownName: return "\"" + name + "\" is no parameter of the file";
    case ParameterFileFault::kTwice: return name + " a second time";
    case ParameterFileFault::kTooLong: return "more lines than a parameter file has";
  }
  return {};
}

// The checks on the lines of a file, named `path` in the messages.
int CheckLines(RunState& run, params::CatalogueState& cat, const std::string& path, const std::vector<std::string>& lines, bool partial, bool liveMayLack,
               params::ParsedParameterFile& file) {
  // A file of no "P...=" line at all is something else altogether, and said so.
  bool named = false, binary = false;
  for (const std::string& line : lines) {
    // The byte is read as unsigned so that values above 0x7F, such as accented letters, do not
    // turn negative and count as control characters. The flag only picks the wording below; a file
    // with a P...= line goes on to the parser regardless.
    for (unsigned char c : line) binary = binary || (c < 0x20 && c != '\t');
    const size_t eq = line.find('=');
    if (eq != std::string::npos && IsParameterName(line.substr(0, eq))) named = true;
  }
  if (!named) return FailFile(run, path + (binary ? ": not a parameter file (binary content)" : ": not a parameter file (no P...= lines)"));
  file = params::ParseParameterLines(cat, lines);
  if (!file.Readable())
    return FailFile(run, path + ": line " + std::to_string(file.faultLine) + ": " + FaultText(file), file.faultLine,
                    file.fault == params::ParameterFileFault::kTwice ? file.faultName : "");
  // Runs under `partial` too: that flag forgives absent parameters, not unusable values.
  for (const params::ParameterFileLine& v : file.values) {
    const std::string& name = cat.ParameterCatalogue[v.index].Number;
    if (std::string why = ValueProblem(v.value, params::kValueSize); !why.empty())
      return FailFile(run, path + ": line " + std::to_string(v.line) + ": " + name + ": " + why, v.line, name);
  }
  // With liveMayLack, missing live values are left out here, so the message neither counts nor
  // names them: 5 missing of which 2 are live gives 3 lacking, and 5 that are all live pass even
  // without --partial.
  std::vector<int> lacking;
  for (int index : file.missing)
    if (!(liveMayLack && params::IsLiveValue(index))) lacking.push_back(index);
  if (!lacking.empty() && !partial)
    return FailFile(run, path + ": " + std::to_string(lacking.size()) + " of the " + std::to_string(params::FileOrder().size()) +
                    " parameters are missing (" + Names(cat, lacking) + "); --partial takes only the ones named");
  return kExitDone;
}

}  // namespace

int CheckParameterFile(RunState& run, params::CatalogueState& cat, const std::string& path, bool partial, bool liveMayLack, params::ParsedParameterFile& file) {
  std::vector<std::string> lines;
  // A directory, a named pipe or a device is refused without waiting.
  if (!params::ReadFileLines(path, params::kParameterFileMaxLines, lines))
    return FailFile(run, path + ": not a readable regular file");
  return CheckLines(run, cat, path, lines, partial, liveMayLack, file);
}

int CheckParameterBytes(RunState& run, params::CatalogueState& cat, const std::string& name, std::string_view bytes, bool partial, bool liveMayLack,
                        params::ParsedParameterFile& file) {
  return CheckLines(run, cat, name, params::SplitLines(bytes, params::kParameterFileMaxLines), partial, liveMayLack, file);
}

}  // namespace cli
