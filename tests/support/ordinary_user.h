// Permission checks as an ordinary user meets them, also when the tests run as root: as root,
// the effective user and group become "nobody" while the object lives (the scratch directory is
// given to it first, so that the user can work there); otherwise nothing changes.
#pragma once
#include <fcntl.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>

namespace testing_support {

class OrdinaryUser {
 public:
  explicit OrdinaryUser(const std::string& dir) {
    if (!root_) return;
    const passwd* nobody = ::getpwnam("nobody");
    uid_ = nobody ? nobody->pw_uid : 65534;
    gid_ = nobody ? nobody->pw_gid : 65534;
    switched_ = ::lchown(dir.c_str(), uid_, gid_) == 0 && ::setegid(gid_) == 0 && ::seteuid(uid_) == 0;
    // The directories above it (TMPDIR) may be closed to other users.
    if (switched_ && ::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
      Restore();
      switched_ = false;
    }
  }
  ~OrdinaryUser() {
    if (root_) Restore();
  }
  OrdinaryUser(const OrdinaryUser&) = delete;
  OrdinaryUser& operator=(const OrdinaryUser&) = delete;

  // False when root could not become an ordinary user who can work in the directory.
  bool Ready() const { return !root_ || switched_; }

 private:
  static void Restore() {
    (void)!::seteuid(0);
    (void)!::setegid(0);
  }
  bool root_ = ::geteuid() == 0;
  bool switched_ = false;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
};

}  // namespace testing_support
