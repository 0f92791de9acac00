// The handle owner: closed exactly once, by whoever holds it last; the system's two "no handle"
// values are never closed, and a failed close is told.
#include "platform/windows/unique_handle.h"

#include <gtest/gtest.h>

#include <utility>

#include <windows.h>

namespace {

using platform::UniqueHandle;

bool IsOpen(HANDLE h) {
  DWORD flags = 0;
  return GetHandleInformation(h, &flags) != FALSE;
}

HANDLE NewEvent() { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }

TEST(UniqueHandle, ClosesWhatItHoldsAndNothingItHandedOn) {
  HANDLE held = NewEvent();
  ASSERT_TRUE(IsOpen(held));
  { UniqueHandle h(held); }
  EXPECT_FALSE(IsOpen(held)) << "closed with its owner";

  HANDLE handed = NewEvent();
  {
    UniqueHandle h(handed);
    EXPECT_EQ(h.Release(), handed);
    EXPECT_FALSE(h.Valid());
  }
  EXPECT_TRUE(IsOpen(handed)) << "released: the new owner closes it";
  CloseHandle(handed);
}

TEST(UniqueHandle, AMoveHandsOwnershipOnAndResetClosesTheOldOne) {
  HANDLE first = NewEvent();
  HANDLE second = NewEvent();
  UniqueHandle a(first);
  UniqueHandle b(std::move(a));
  EXPECT_FALSE(a.Valid());
  EXPECT_EQ(b.Get(), first);
  b.Reset(second);
  EXPECT_FALSE(IsOpen(first));
  EXPECT_TRUE(IsOpen(second));
  b = UniqueHandle();
  EXPECT_FALSE(IsOpen(second));
}

TEST(UniqueHandle, NoHandleIsNeverClosedAndAFailedCloseIsTold) {
  for (HANDLE none : {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE}) {
    UniqueHandle h(none);
    EXPECT_FALSE(h.Valid());
    EXPECT_EQ(h.Get(), none) << "kept as given, for a caller that passes it on";
    EXPECT_TRUE(h.Close()) << "nothing to close is no failure";
  }
  HANDLE e = NewEvent();
  UniqueHandle h(e);
  EXPECT_TRUE(h.Close());
  EXPECT_FALSE(h.Valid());
  EXPECT_FALSE(IsOpen(e));
  // A value that is no handle of this process: the close is refused, and said so.
  HANDLE stale = NewEvent();
  CloseHandle(stale);
  UniqueHandle s(stale);
  EXPECT_FALSE(s.Close());
  EXPECT_FALSE(s.Valid()) << "not closed again by the owner's end";
}

}  // namespace
