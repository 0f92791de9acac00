// The 69 queries of the catalogue through a serial port the system names (COM5 on Windows, a tty
// path on Linux) against a drive already listening there at the rate given: measured time
// against the wire-time limit, in the figure line of bench_link. Under Wine the figure includes
// Wine's serial layer and the pseudo-terminal behind the port.
//
// usage: bench_link_com PORT BAUD [RUNS]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "link_burst.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fputs("usage: bench_link_com PORT BAUD [RUNS]\n", stderr);
    return 2;
  }
  const unsigned baud = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
  const int runs = argc == 4 ? std::atoi(argv[3]) : 1;
  if (baud == 0 || runs < 1) {
    std::fputs("bench_link_com: the rate and the number of runs must be positive numbers\n", stderr);
    return 2;
  }
  int rc = 0;
  for (int run = 0; run < runs; ++run) {
    bench::Figure f = bench::QueryBurst(argv[1], baud);
    bench::PrintBurst(baud, f);
    std::fflush(stdout);
    if (f.failures) rc = 1;
  }
  return rc;
}
