// The descriptor owner: closed exactly once, by whoever holds it last.
#include "platform/posix/unique_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

namespace {

// F_GETFD only reads the descriptor's flags and fails once the number is closed. The tests ask
// before opening anything else, since a later open could reuse the number.
bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

TEST(UniqueFd, ClosesWhatItHoldsAndNothingItHandedOn) {
  int held = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  { platform::UniqueFd fd(held); }
  EXPECT_FALSE(IsOpen(held)) << "closed with its owner";

  int handed = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(handed, 0);
  {
    platform::UniqueFd fd(handed);
    EXPECT_EQ(fd.Release(), handed);
    EXPECT_FALSE(fd.Valid());
  }
  EXPECT_TRUE(IsOpen(handed)) << "released: the new owner closes it";
  // Release left the owner empty, so its destructor closed nothing and the test has to.
  close(handed);
}

TEST(UniqueFd, AMoveHandsOwnershipOnAndResetClosesTheOldOne) {
  int first = open("/dev/null", O_RDONLY | O_CLOEXEC);
  int second = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  platform::UniqueFd a(first);
  platform::UniqueFd b(std::move(a));
  EXPECT_FALSE(a.Valid());
  EXPECT_EQ(b.Get(), first);
  b.Reset(second);
  EXPECT_FALSE(IsOpen(first));
  EXPECT_TRUE(IsOpen(second));
  // Assigning an empty owner closes second at once; b is still in scope at the check below, so its
  // destructor cannot be what closed it.
  b = platform::UniqueFd();
  EXPECT_FALSE(IsOpen(second));
}

}  // namespace
