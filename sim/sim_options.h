// Command line of vexa-sim.
#pragma once
#include <string>
#include <vector>

namespace sim {

struct SimOptions {
  unsigned baud = 9600;
  std::vector<int> addresses;  // at least one after parsing (default: 1)
  std::string link;            // symlink to keep at this path, empty for none
  bool adapterEcho = false;    // imitate a two-wire RS-485 adapter that echoes every byte sent
  std::string control;         // named pipe to read control commands from, empty for none
  bool help = false;
  bool version = false;
};

extern const char* const kSimUsage;

// Parses the arguments after the program name. False with a one-line error for a bad option,
// a missing value, a rate other than the six of the drive, or an address outside 0..255.
// --help and --version end the parsing.
bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& options, std::string& error);

}  // namespace sim
