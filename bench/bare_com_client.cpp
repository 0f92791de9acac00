// The yardstick of the COM benchmark: the same 69 queries as bench_link_com, through the same
// port, by the plainest Win32 client there is. One synchronous handle; each command character is
// written with WriteFile and its echo read back with a one-byte ReadFile (ReadIntervalTimeout =
// ReadTotalTimeoutMultiplier = MAXDWORD: a read returns as soon as a byte is there), then the
// answer up to its CR. No ring, no threads, no trace, no echo check beyond the byte count: what
// is left is the system's own cost for the traffic, which the tool's figure is held against.
//
// usage: bare_com_client PORT BAUD [RUNS]
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "params/catalogue_table.h"

namespace {

double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool ReadByte(HANDLE h, char& c) {
  DWORD n = 0;
  return ReadFile(h, &c, 1, &n, nullptr) && n == 1;
}

// One query: every character out and its echo back, then the answer through its CR.
bool Query(HANDLE h, const std::string& name) {
  const std::string command = "#" + name + "?\r";
  for (char out : command) {
    DWORD n = 0;
    char echo = 0;
    if (!WriteFile(h, &out, 1, &n, nullptr) || n != 1 || !ReadByte(h, echo) || echo != out) return false;
  }
  for (int i = 0; i < 256; ++i) {
    char c = 0;
    if (!ReadByte(h, c)) return false;
    if (c == '\r') return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fputs("usage: bare_com_client PORT BAUD [RUNS]\n", stderr);
    return 2;
  }
  const DWORD baud = static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10));
  const int runs = argc == 4 ? std::atoi(argv[3]) : 1;
  const std::string path = std::string("\\\\.\\") + argv[1];
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "bare_com_client: cannot open %s (%lu)\n", argv[1], GetLastError());
    return 1;
  }
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  GetCommState(h, &dcb);
  dcb.BaudRate = baud;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = TWOSTOPBITS;  // the tool's line format
  dcb.fBinary = TRUE;
  dcb.fParity = FALSE;
  dcb.fOutxCtsFlow = dcb.fOutxDsrFlow = dcb.fDsrSensitivity = FALSE;
  dcb.fOutX = dcb.fInX = dcb.fErrorChar = dcb.fNull = dcb.fAbortOnError = FALSE;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  COMMTIMEOUTS t{};
  t.ReadIntervalTimeout = MAXDWORD;
  t.ReadTotalTimeoutMultiplier = MAXDWORD;
  t.ReadTotalTimeoutConstant = 2000;
  t.WriteTotalTimeoutConstant = 1000;
  if (!SetCommState(h, &dcb) || !SetCommTimeouts(h, &t)) {
    std::fprintf(stderr, "bare_com_client: cannot set up %s (%lu)\n", argv[1], GetLastError());
    return 1;
  }
  PurgeComm(h, PURGE_RXCLEAR | PURGE_TXCLEAR);
  int rc = 0;
  for (int run = 0; run < runs; ++run) {
    (void)Query(h, "P41");  // settles the line, as in bench_link_com
    int failures = 0, transactions = 0;
    const double start = WallMs();
    for (const params::EntryRow& row : params::EntryRows()) {
      if (row.Index == params::kP0) continue;  // P0 is never read
      ++transactions;
      if (!Query(h, std::string(row.Number))) {
        ++failures;
        PurgeComm(h, PURGE_RXCLEAR);
      }
    }
    std::printf("bare     %5lu baud: %3d transactions, measured %8.1f ms, failures %d\n", baud, transactions,
                WallMs() - start, failures);
    std::fflush(stdout);
    if (failures) rc = 1;
  }
  CloseHandle(h);
  return rc;
}
