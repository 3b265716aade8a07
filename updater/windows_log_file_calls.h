/*
 * Carries out the log's file operations on Windows around a single file handle, with outcomes
 * handed back as 32-bit numbers.
 */
#pragma once

#include "log_file_calls.h"
#include "unique_handle.h"

// The log's calls on Windows, a line or two each.
class WindowsLogFileCalls final : public LogFileCalls {
 public:
  std::uint32_t OpenExisting(const std::wstring& name) override;
  std::uint32_t CreateNew(const std::wstring& name) override;
  std::uint32_t Remove(const std::wstring& name) override;
  std::uint32_t QueryFacts(LogFileFacts& facts) override;
  std::uint32_t Truncate() override;
  std::uint32_t Write(std::string_view bytes) override;
  void Close() override;

 private:
  std::uint32_t Open(const std::wstring& name, DWORD disposition);

  // Shared by the calls above, so they act on whichever file was opened last.
  UniqueFileHandle file_;
};
