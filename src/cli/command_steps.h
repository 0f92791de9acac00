// The steps of params write and program upload, shared by the single commands and the batch's
// stations: the input checked before anything is sent, then the write on an addressed link.
#pragma once
#include <string>
#include <vector>

#include "cli/cli_options.h"

namespace cli {

// The parameter file (or "-", standard input) checked and its lines taken; the exit code
// (kExitUsage with the reason told). bytes receives what was read.
int LoadParameterInput(const std::string& path, std::string& bytes, std::vector<std::string>& lines);
// The program file (or "-") checked and read into the program buffer; the exit code.
int LoadProgramInput(const std::string& path, std::string& bytes);
// The same checks on bytes already read (a batch station's copy of the file).
int CheckParameterBytes(const std::string& name, const std::string& bytes, std::vector<std::string>& lines);
int CheckProgramBytes(const std::string& name, const std::string& bytes);

// On an open, addressed link: the file's lines into the drive, with o.eeprom the EEPROM save,
// with o.verify the read-back. Prints (unless o.quiet or o.json) what it wrote; with o.json
// the document. The exit code.
int WriteParameterLines(const Options& o, const std::vector<std::string>& lines);
// On an open, addressed link: the program buffer into the drive, with o.verify listed back.
int UploadProgramBuffer(const Options& o);

}  // namespace cli
