// The batch's stations file: the input is the file. A file the reader takes holds only stations
// of four fields with one of the six rates and an address up to 255, no name twice and no drive
// (device and address) twice; written out again in the plain form, it reads back to the same
// stations. A file it refuses names a line that is in the file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/stations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<cli::Station> stations;
  std::string error;
  int bad = -1;
  if (!cli::ParseStations(text, stations, error, bad)) {
    if (error.empty() || bad < 0) std::abort();
    if (bad > 0) {
      int lines = 1;
      for (char c : text) lines += c == '\n';
      if (bad > lines) std::abort();
    }
    return 0;
  }
  if (stations.empty() || bad != 0) std::abort();
  std::string again;
  for (size_t i = 0; i < stations.size(); ++i) {
    const cli::Station& s = stations[i];
    if (s.name.empty() || s.device.empty() || s.address < 0 || s.address > 255) std::abort();
    bool rate = false;
    for (unsigned r : {1200u, 2400u, 4800u, 9600u, 19200u, 38400u}) rate = rate || s.baud == r;
    if (!rate) std::abort();
    for (size_t k = 0; k < i; ++k)
      if (stations[k].name == s.name || (stations[k].device == s.device && stations[k].address == s.address)) std::abort();
    again += s.name + " " + s.device + " " + std::to_string(s.baud) + " " + std::to_string(s.address) + "\n";
  }
  std::vector<cli::Station> back;
  if (!cli::ParseStations(again, back, error, bad) || back.size() != stations.size()) std::abort();
  for (size_t i = 0; i < back.size(); ++i)
    if (back[i].name != stations[i].name || back[i].device != stations[i].device || back[i].baud != stations[i].baud ||
        back[i].address != stations[i].address)
      std::abort();
  return 0;
}
