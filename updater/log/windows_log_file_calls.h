#pragma once

#include "file_queries.h"
#include "log_file_calls.h"
#include "unique_handle.h"

// The log's calls on Windows, a line or two each.
class WindowsLogFileCalls final : public LogFileCalls {
 public:
  explicit WindowsLogFileCalls(CreateFileFunction createFile = CreateFileW) : createFile_(createFile) {}

  std::uint32_t OpenExisting(const std::wstring& name) override;
  std::uint32_t CreateNew(const std::wstring& name) override;
  std::uint32_t QueryIdentityOf(const std::wstring& name, FileIdentity& identity) override;
  std::uint32_t QueryFacts(const std::wstring& name, OpenFileFacts& facts) override;
  std::uint32_t Delete() override;
  std::uint32_t Truncate() override;
  std::uint32_t Write(std::string_view bytes) override;
  void Close() override;

 private:
  std::uint32_t Open(const std::wstring& name, DWORD disposition);

  CreateFileFunction createFile_;
  UniqueFileHandle file_;
};
