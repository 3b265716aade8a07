#pragma once

#include <utility>

#include "file_queries.h"
#include "unique_handle.h"
#include "update_file_calls.h"

// The update file's calls on Windows, a line or two each.
class WindowsUpdateFileCalls final : public UpdateFileCalls {
 public:
  explicit WindowsUpdateFileCalls(CreateFileFunction createFile = CreateFileW) : createFile_(createFile) {}
  // Acts on a file opened elsewhere, with whatever rights it was opened with.
  explicit WindowsUpdateFileCalls(UniqueFileHandle file) : file_(std::move(file)) {}

  std::uint32_t Open(const std::wstring& path) override;
  std::uint32_t QueryAttributes(const std::wstring& path, std::uint32_t& attributes) override;
  std::uint32_t SetAttributes(const std::wstring& path, std::uint32_t attributes) override;
  std::uint32_t QueryIdentityOf(const std::wstring& path, FileIdentity& identity) override;
  std::uint32_t QueryFacts(const std::wstring& path, OpenFileFacts& facts) override;
  std::uint32_t SetOpenFileAttributes(std::uint32_t attributes) override;
  std::uint32_t Read(std::span<std::uint8_t> buffer) override;
  std::uint32_t Flush() override;
  std::uint32_t Rename(const std::wstring& path) override;
  std::uint32_t Delete() override;
  void Close() override;

 private:
  CreateFileFunction createFile_ = CreateFileW;
  UniqueFileHandle file_;
};
