// A parameter file checked for a command before anything is sent: what params write and params
// diff read, and what a job over several drives checks before it starts.
#pragma once
#include <string>
#include <string_view>

#include "cli/cli_support.h"
#include "params/catalogue.h"
#include "params/param_file_format.h"

namespace cli {

// Reads and checks the file: a regular file of text, each line "Number=Value" for a file-borne
// parameter, every name once, values the drive can be sent as they are. A file that lacks
// parameters is refused (the missing ones named) unless `partial`, or unless all it lacks are
// live values that a compare leaves out anyway (`liveMayLack`). kExitDone with the file in
// `file`, else kExitUsage with the reason told and kept (kind bad_file, the line named).
[[nodiscard]] int CheckParameterFile(RunState& run, params::CatalogueState& cat, const std::string& path, bool partial, bool liveMayLack,
                                     params::ParsedParameterFile& file);
// The same checks on the bytes of a file already read (standard input, a batch station's copy),
// named `name` in the messages.
[[nodiscard]] int CheckParameterBytes(RunState& run, params::CatalogueState& cat, const std::string& name, std::string_view bytes, bool partial, bool liveMayLack,
                                      params::ParsedParameterFile& file);

}  // namespace cli
