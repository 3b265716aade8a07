#pragma once

#include <utility>

#include "unique_handle.h"
#include "update_file_calls.h"

// The update file's calls on Windows, a line or two each.
class WindowsUpdateFileCalls final : public UpdateFileCalls {
 public:
  WindowsUpdateFileCalls() = default;
  // Acts on a file opened elsewhere, with whatever rights it was opened with.
  explicit WindowsUpdateFileCalls(UniqueFileHandle file) : file_(std::move(file)) {}

  std::uint32_t Open(const std::wstring& path) override;
  std::uint32_t QueryAttributes(const std::wstring& path, std::uint32_t& attributes) override;
  std::uint32_t SetAttributes(const std::wstring& path, std::uint32_t attributes) override;
  std::uint32_t QuerySize(std::uint64_t& size) override;
  std::uint32_t SetOpenFileAttributes(std::uint32_t attributes) override;
  std::uint32_t Read(std::span<std::uint8_t> buffer) override;
  std::uint32_t Flush() override;
  std::uint32_t Rename(const std::wstring& fileName) override;
  void Close() override;

 private:
  UniqueFileHandle file_;
};
