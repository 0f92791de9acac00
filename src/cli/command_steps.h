// The steps of params write and program upload, shared by the single commands and the batch's
// stations: the input checked before anything is sent, then the write on an addressed link.
#pragma once
#include <string>

#include "cli/cli_options.h"
#include "cli/cli_support.h"
#include "params/catalogue.h"
#include "params/param_file_format.h"
#include "link/link_state.h"
#include "program/program_state.h"

namespace cli {

// The parameter file (or "-", standard input) read by name and checked; the exit code
// (kExitUsage with the reason told and kept). bytes receives what was read. A file that lacks
// parameters is refused unless `partial`, or unless all it lacks are live values (`liveMayLack`).
int LoadParameterInput(RunState& run, params::CatalogueState& cat, const std::string& path, bool partial, bool liveMayLack, std::string& bytes,
                       params::ParsedParameterFile& file);
// The program file (or "-") checked and read into the program buffer of programState; the exit
// code.
int LoadProgramInput(RunState& run, const std::string& path, std::string& bytes, program::ProgramState& programState);
// The program checks on bytes already read (a batch station's copy of the file), into the buffer.
int CheckProgramBytes(RunState& run, const std::string& name, const std::string& bytes, program::ProgramState& programState);

// On an open, addressed link: the file's values into the drive, each acknowledged; with
// o.eeprom the EEPROM save, with o.verify the read-back. Prints (unless o.quiet or o.json) what
// it wrote, and keeps the JSON result. The exit code.
int WriteParameterFile(RunState& run, drivelink::LinkState& link, params::CatalogueState& cat, const Options& o, const params::ParsedParameterFile& file);
// On an open, addressed link: the program buffer into the drive, with o.verify listed back.
int UploadProgramBuffer(RunState& run, drivelink::LinkState& link, const Options& o, Underway& underway, program::ProgramState& programState);

}  // namespace cli
