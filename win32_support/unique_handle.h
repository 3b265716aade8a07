#pragma once

#include <windows.h>

#include <utility>

// Which value a Windows function returns for "no handle": OpenProcess gives
// NULL, CreateFileW and CreateToolhelp32Snapshot give INVALID_HANDLE_VALUE.
enum class NoHandle { Null, InvalidValue };

// Owns one kernel handle and closes it exactly once.
template <NoHandle kNoHandle>
class UniqueHandle {
 public:
  UniqueHandle() noexcept = default;
  explicit UniqueHandle(HANDLE handle) noexcept : handle_(handle) {}
  ~UniqueHandle() { Reset(); }

  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  explicit operator bool() const noexcept { return handle_ != None(); }
  [[nodiscard]] HANDLE Get() const noexcept { return handle_; }

  void Reset(HANDLE handle = None()) noexcept {
    if (*this) CloseHandle(handle_);
    handle_ = handle;
  }

  // Gives up ownership without closing.
  [[nodiscard]] HANDLE Release() noexcept { return std::exchange(handle_, None()); }

  // For functions that hand a new handle back through a pointer: closes the
  // one held, so nothing leaks when the object is filled twice.
  [[nodiscard]] HANDLE* Put() noexcept {
    Reset();
    return &handle_;
  }

  static HANDLE None() noexcept { return kNoHandle == NoHandle::Null ? nullptr : INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_ = None();
};

using UniqueProcessHandle = UniqueHandle<NoHandle::Null>;
using UniqueFileHandle = UniqueHandle<NoHandle::InvalidValue>;
