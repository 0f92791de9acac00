// The stations file of the batch command: one station a line, "NAME DEVICE BAUD ADDRESS",
// blanks or tabs between the fields, "#" starting a comment (a whole line or the rest of one).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace cli {

struct Station {
  std::string name;
  std::string device;  // as --com1 takes it: a tty, COM3, tcp:HOST:PORT, rfc2217:HOST:PORT
  unsigned baud = 0;
  int address = 0;
  int line = 0;        // its line in the file, for messages
};

// The stations of the file's text, in file order. False with "line N: reason" in error for the
// first line that is none: a wrong number of fields, a rate other than the six, an address
// outside 0 to 255, a name twice, the same drive (device and address) twice, a device that is
// no valid network address; and for a file without any station.
// badLine receives that line's number (0 for a file without any station).
bool ParseStations(std::string_view text, std::vector<Station>& stations, std::string& error, int& badLine);

// The stations grouped by device, each group in file order (the groups in the order of their
// first station): what runs one after the other on one open line.
std::vector<std::vector<size_t>> GroupByDevice(const std::vector<Station>& stations);

}  // namespace cli
