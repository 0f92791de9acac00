// Permission checks as an ordinary user meets them, also when the tests run as root: as root,
// the effective user and group become "nobody" while the object lives (the scratch directory is
// given to it first, so that the user can work there); otherwise nothing changes.
#pragma once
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
  }
  ~OrdinaryUser() {
    if (!root_) return;
    (void)!::seteuid(0);
    (void)!::setegid(0);
  }
  OrdinaryUser(const OrdinaryUser&) = delete;
  OrdinaryUser& operator=(const OrdinaryUser&) = delete;

  // False when root could not become the ordinary user.
  bool Ready() const { return !root_ || switched_; }

 private:
  bool root_ = ::geteuid() == 0;
  bool switched_ = false;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
};

}  // namespace testing_support
