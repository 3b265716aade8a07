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

  UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, None())) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, None());
    }
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  explicit operator bool() const noexcept { return handle_ != None(); }
  HANDLE Get() const noexcept { return handle_; }

  void Reset() noexcept {
    if (*this) CloseHandle(handle_);
    handle_ = None();
  }

 private:
  static HANDLE None() noexcept { return kNoHandle == NoHandle::Null ? nullptr : INVALID_HANDLE_VALUE; }

  HANDLE handle_ = None();
};

using UniqueProcessHandle = UniqueHandle<NoHandle::Null>;
using UniqueFileHandle = UniqueHandle<NoHandle::InvalidValue>;
