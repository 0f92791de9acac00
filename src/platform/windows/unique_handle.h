// A Windows handle with one owner: closed when the owner goes, unless handed on with Release.
// The system has two values for "no handle" (null from most calls, INVALID_HANDLE_VALUE from
// CreateFileW and a few others): both are none here and are never closed. Kept free of
// <windows.h>, so that the backends' headers can hold one.
#pragma once
#include <cstdint>

namespace platform {

class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(void* handle) : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { Reset(); }

  // What it holds, as given (INVALID_HANDLE_VALUE too).
  void* Get() const { return handle_; }
  bool Valid() const { return handle_ != nullptr && handle_ != kInvalid(); }
  // Hands the handle on; this owner holds none afterwards.
  void* Release() {
    void* handle = handle_;
    handle_ = nullptr;
    return handle;
  }
  // Closes what it holds and takes handle.
  void Reset(void* handle = nullptr) {
    Close();
    handle_ = handle;
  }
  // Closes what it holds now; false when the system reports that the close failed (a file's
  // last data may not have been written). True when it held none.
  bool Close();

 private:
  static void* kInvalid() { return reinterpret_cast<void*>(intptr_t{-1}); }
  void* handle_ = nullptr;
};

}  // namespace platform
