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

  SystemCode Open(const std::wstring& path) override;
  SystemCode QueryAttributes(const std::wstring& path, std::uint32_t& attributes) override;
  SystemCode SetAttributes(const std::wstring& path, std::uint32_t attributes) override;
  SystemCode QueryIdentityOf(const std::wstring& path, FileIdentity& identity) override;
  SystemCode QueryFacts(const std::wstring& path, OpenFileFacts& facts) override;
  SystemCode SetOpenFileAttributes(std::uint32_t attributes) override;
  SystemCode Read(std::span<std::uint8_t> buffer) override;
  SystemCode Flush() override;
  SystemCode Rename(const std::wstring& path) override;
  SystemCode Delete() override;
  void Close() override;

 private:
  CreateFileFunction createFile_ = CreateFileW;
  UniqueFileHandle file_;
};
