// A line another serial program holds by its UUCP lock file (minicom, a script with cu): the
// command is refused as busy before anything is sent, never with a time-out; a lock left by a
// program that is gone is taken over, and the tool's own lock goes at its end.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "cli_fixture.h"
#include "platform/posix/uucp_lock.h"

namespace clitest {
namespace {

class BusyLine : public CliTest {
 protected:
  std::string LockFile() const {
    return platform::UucpLockFolder() + "/" + platform::UucpLockName(pty_.DevicePath());
  }
  void WriteLock(pid_t pid) {
    std::FILE* f = std::fopen(LockFile().c_str(), "w");
    ASSERT_NE(f, nullptr) << LockFile();
    std::fprintf(f, "%10d\n", static_cast<int>(pid));
    std::fclose(f);
  }
  void TearDown() override {
    ::unlink(LockFile().c_str());
    CliTest::TearDown();
  }
};

TEST_F(BusyLine, LockOfALivingProgramIsBusy) {
  WriteLock(getpid());  // this test process: alive, and not the vexa that is started
  Result r = Vexa({"get", "P41"});
  EXPECT_NE(r.exit, 0);
  EXPECT_NE(r.err.find("the device is in use"), std::string::npos) << r.err;
  EXPECT_TRUE(Commands().empty()) << "bytes were sent on a busy line";
  std::FILE* f = std::fopen(LockFile().c_str(), "r");
  ASSERT_NE(f, nullptr) << "the other program's lock was removed";
  std::fclose(f);
}

TEST_F(BusyLine, LockOfAProgramThatIsGoneIsTakenOver) {
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  WriteLock(gone);
  Result r = Vexa({"get", "P41"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_FALSE(Commands().empty());
  EXPECT_NE(::access(LockFile().c_str(), F_OK), 0) << "the tool's lock outlived it";
}

}  // namespace
}  // namespace clitest
