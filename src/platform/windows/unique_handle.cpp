#include "platform/windows/unique_handle.h"

#include <windows.h>

namespace platform {

bool UniqueHandle::Close() {
  if (!Valid()) {
    handle_ = nullptr;
    return true;
  }
  const bool closed = CloseHandle(handle_) != FALSE;
  handle_ = nullptr;
  return closed;
}

}  // namespace platform
