// UUCP lock files, the convention that minicom, picocom, cu, ModemManager and most other serial
// programs keep: while a program has a line, the file LCK..<device> in the system's lock folder
// (/run/lock, or /var/lock where that is the folder) holds its process id as ten characters and
// a newline. A lock whose process is gone is stale and taken over.
#pragma once
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

class UucpLock {
 public:
  enum class Result {
    kTaken,   // the lock is ours (made now, taken over from a process that is gone, or held already)
    kHeld,    // a living process holds it (holder); the line is in use
    kNoLock,  // no lock can be made here (no lock folder, no right to write in it): the line is
              // used without one, as the programs that keep no locks use it
  };
  UucpLock() = default;
  UucpLock(const UucpLock&) = delete;
  UucpLock& operator=(const UucpLock&) = delete;
  ~UucpLock() { Release(); }

  // Takes the lock of the tty at devicePath (links followed to the device's own name).
  Result Take(const std::string& devicePath, pid_t& holder);
  // Removes the lock file when it is this object's and still names this process.
  void Release();
  bool Held() const { return !file_.empty(); }
  const std::string& File() const { return file_; }

 private:
  std::string file_;
};

// "LCK..ttyUSB0" for /dev/ttyUSB0 (and for a link to it), "LCK..pts_3" for /dev/pts/3: the name
// below /dev with "/" as "_".
std::string UucpLockName(const std::string& devicePath);
// The folder the locks are made in: /run/lock where it is a folder, else /var/lock.
std::string UucpLockFolder();
// The process id a lock file's content names; 0 when it names none (empty, garbage). Both forms
// are read: ASCII (HDB UUCP, with or without the padding) and the old four-byte binary int.
pid_t LockHolderIn(std::string_view content);
// The largest process number a system gives (Linux: 2^22).
constexpr int kMaxProcessNumber = 1 << 22;
// For tests: another folder ("" for the system's again).
void SetUucpLockFolder(std::string folder);

// Removes the lock files this process holds. Async-signal-safe: called when the program is ended
// by a signal where it cannot close its lines (a crash, a second SIGTERM), so that no stale lock
// is left behind (one would be taken over, but need not be there).
void RemoveHeldUucpLocks();

}  // namespace platform
