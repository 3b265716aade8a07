#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "unique_handle.h"

// A process the test started or opened. One that still runs when this goes
// out of scope is terminated, so a failed test leaves nothing behind.
class Process {
 public:
  // Empty when the process cannot be started (see GetLastError).
  static Process Start(const std::filesystem::path& program, const std::wstring& arguments,
                       const std::filesystem::path& workingFolder, DWORD creationFlags = 0);
  // Empty when the process is gone or cannot be opened.
  static Process Open(DWORD processId);

  Process() = default;
  Process(Process&&) noexcept = default;
  Process& operator=(Process&&) noexcept = default;
  ~Process();

  explicit operator bool() const { return static_cast<bool>(handle_); }
  [[nodiscard]] DWORD Id() const { return id_; }
  [[nodiscard]] HANDLE Get() const { return handle_.Get(); }
  [[nodiscard]] bool IsRunning() const;
  // The exit code, or nullopt if it still runs after `timeout`.
  [[nodiscard]] std::optional<DWORD> WaitForExit(std::chrono::milliseconds timeout) const;

 private:
  Process(UniqueProcessHandle handle, DWORD id) : handle_(std::move(handle)), id_(id) {}

  UniqueProcessHandle handle_;
  DWORD id_ = 0;
};

// Sets an environment variable of this process (and so of every process it
// starts from now on) for the life of the object.
class ScopedEnvironmentVariable {
 public:
  ScopedEnvironmentVariable(const wchar_t* name, const std::wstring& value);
  ~ScopedEnvironmentVariable();
  ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
  ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

 private:
  const wchar_t* name_;
};
