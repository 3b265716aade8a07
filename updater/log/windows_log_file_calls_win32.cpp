#include "windows_log_file_calls.h"

#include <windows.h>

#include <algorithm>

// Without sharing: a second updater cannot open the log while this one
// writes it. A link is opened as itself, never followed (Wine follows a
// Linux one all the same: the log's checks see where it led).
std::uint32_t WindowsLogFileCalls::Open(const std::wstring& name, DWORD disposition) {
  UniqueFileHandle file(createFile_(name.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES | DELETE, 0, nullptr,
                                    disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) return GetLastError();
  file_ = std::move(file);
  return 0;
}

std::uint32_t WindowsLogFileCalls::OpenExisting(const std::wstring& name) { return Open(name, OPEN_EXISTING); }

std::uint32_t WindowsLogFileCalls::CreateNew(const std::wstring& name) { return Open(name, CREATE_NEW); }

std::uint32_t WindowsLogFileCalls::QueryIdentityOf(const std::wstring& name, FileIdentity& identity) {
  return ::QueryIdentityOf(name, createFile_, identity);
}

std::uint32_t WindowsLogFileCalls::QueryFacts(const std::wstring& name, OpenFileFacts& facts) {
  return QueryOpenFileFacts(file_.Get(), name, createFile_, facts);
}

std::uint32_t WindowsLogFileCalls::Delete() { return DeleteByHandle(file_.Get()); }

// Just opened, so at its start.
std::uint32_t WindowsLogFileCalls::Truncate() { return SetEndOfFile(file_.Get()) ? 0 : GetLastError(); }

std::uint32_t WindowsLogFileCalls::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto request = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
    if (!WriteFile(file_.Get(), bytes.data(), request, &written, nullptr)) return GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    bytes.remove_prefix(written);
  }
  return 0;
}

void WindowsLogFileCalls::Close() { file_.Reset(); }
