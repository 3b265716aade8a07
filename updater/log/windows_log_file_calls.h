#pragma once

#include "file_queries.h"
#include "log_file_calls.h"
#include "unique_handle.h"

// The log's calls on Windows, a line or two each.
class WindowsLogFileCalls final : public LogFileCalls {
 public:
  explicit WindowsLogFileCalls(CreateFileFunction createFile = CreateFileW) : createFile_(createFile) {}

  SystemCode OpenExisting(const std::wstring& name) override;
  SystemCode CreateNew(const std::wstring& name) override;
  SystemCode QueryIdentityOf(const std::wstring& name, FileIdentity& identity) override;
  SystemCode QueryFacts(const std::wstring& name, OpenFileFacts& facts) override;
  SystemCode Delete() override;
  SystemCode Truncate() override;
  SystemCode Write(std::string_view bytes) override;
  void Close() override;

 private:
  SystemCode Open(const std::wstring& name, DWORD disposition);

  CreateFileFunction createFile_;
  UniqueFileHandle file_;
};
