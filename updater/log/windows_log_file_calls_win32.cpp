#include "windows_log_file_calls.h"

#include <windows.h>

#include <algorithm>

#include "last_system_code.h"

// Without sharing: a second updater cannot open the log while this one
// writes it. A link is opened as itself, never followed (Wine follows a
// Linux one all the same: the log's checks see where it led).
SystemCode WindowsLogFileCalls::Open(const std::wstring& name, DWORD disposition) {
  UniqueFileHandle file(createFile_(name.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES | DELETE, 0, nullptr,
                                    disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) return LastSystemCode();
  file_ = std::move(file);
  return kErrorSuccess;
}

SystemCode WindowsLogFileCalls::OpenExisting(const std::wstring& name) { return Open(name, OPEN_EXISTING); }

SystemCode WindowsLogFileCalls::CreateNew(const std::wstring& name) { return Open(name, CREATE_NEW); }

SystemCode WindowsLogFileCalls::QueryIdentityOf(const std::wstring& name, FileIdentity& identity) {
  return ::QueryIdentityOf(name, createFile_, identity);
}

SystemCode WindowsLogFileCalls::QueryFacts(const std::wstring& name, OpenFileFacts& facts) {
  return QueryOpenFileFacts(file_.Get(), name, createFile_, facts);
}

SystemCode WindowsLogFileCalls::Delete() { return DeleteByHandle(file_.Get()); }

// Just opened, so at its start.
SystemCode WindowsLogFileCalls::Truncate() { return SetEndOfFile(file_.Get()) ? kErrorSuccess : LastSystemCode(); }

SystemCode WindowsLogFileCalls::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto request = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
    if (!WriteFile(file_.Get(), bytes.data(), request, &written, nullptr)) return LastSystemCode();
    if (written == 0) return kErrorWriteFault;
    bytes.remove_prefix(written);
  }
  return kErrorSuccess;
}

void WindowsLogFileCalls::Close() { file_.Reset(); }
