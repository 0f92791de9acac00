// Signals while the terminal is in the tool's hands.
//
// SIGINT, SIGTERM and SIGHUP only set a flag and wake the waits through a self-pipe, so the
// program unwinds and restores the terminal on its normal path. A second such signal (the
// program is stuck somewhere that does not wait), a crash (SIGSEGV, SIGABRT, SIGBUS, SIGFPE,
// SIGILL) or SIGQUIT restores the terminal from the handler with precomputed bytes and then dies
// of the signal as usual. SIGWINCH sets a flag and wakes the waits.
#pragma once
#include <string>

#include <termios.h>

namespace termsignals {

// Installs the handlers and the self-pipe. fd is the terminal, modes its settings to restore.
void Install(int fd, const struct termios& modes);
// The bytes the emergency restore writes before resetting the modes (leave the alternate
// screen, show the cursor, normal attributes, ...); known once curses has loaded terminfo.
void SetRestoreBytes(const std::string& bytes);
// Puts the previous handlers back and closes the self-pipe.
void Uninstall();

// Read end of the self-pipe: readable when a signal came. -1 when not installed.
int WakeFd();
// Empties the self-pipe.
void DrainWake();
// The terminating signal received (SIGINT, SIGTERM, SIGHUP), 0 for none.
int Pending();
// True once after each SIGWINCH.
bool TakeResize();

// What the crash handler does, callable for tests: writes the restore bytes and resets the modes.
void EmergencyRestore();

}  // namespace termsignals
