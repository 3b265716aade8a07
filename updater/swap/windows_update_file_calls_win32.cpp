#include "windows_update_file_calls.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "last_system_code.h"

// A link is opened as itself, so that it is refused rather than followed
// (Wine follows a Linux one all the same: the facts show where it led).
SystemCode WindowsUpdateFileCalls::Open(const std::wstring& path) {
  UniqueFileHandle file(createFile_(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) return LastSystemCode();
  file_ = std::move(file);
  return kErrorSuccess;
}

SystemCode WindowsUpdateFileCalls::QueryAttributes(const std::wstring& path, std::uint32_t& attributes) {
  attributes = GetFileAttributesW(path.c_str());
  return attributes == INVALID_FILE_ATTRIBUTES ? LastSystemCode() : kErrorSuccess;
}

SystemCode WindowsUpdateFileCalls::SetAttributes(const std::wstring& path, std::uint32_t attributes) {
  return SetFileAttributesW(path.c_str(), attributes) ? kErrorSuccess : LastSystemCode();
}

SystemCode WindowsUpdateFileCalls::QueryIdentityOf(const std::wstring& path, FileIdentity& identity) {
  return ::QueryIdentityOf(path, createFile_, identity);
}

SystemCode WindowsUpdateFileCalls::QueryFacts(const std::wstring& path, OpenFileFacts& facts) {
  return QueryOpenFileFacts(file_.Get(), path, createFile_, facts);
}

SystemCode WindowsUpdateFileCalls::SetOpenFileAttributes(std::uint32_t attributes) {
  // Times left at 0 stay as they are.
  FILE_BASIC_INFO info{};
  info.FileAttributes = attributes;
  return SetFileInformationByHandle(file_.Get(), FileBasicInfo, &info, sizeof(info)) ? kErrorSuccess : LastSystemCode();
}

SystemCode WindowsUpdateFileCalls::Read(std::span<std::uint8_t> buffer) {
  while (!buffer.empty()) {
    const auto request = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 1u << 30));
    DWORD read = 0;
    if (!ReadFile(file_.Get(), buffer.data(), request, &read, nullptr)) return LastSystemCode();
    // Nobody else can shrink the file while it is open without write sharing.
    if (read == 0) return kErrorHandleEof;
    buffer = buffer.subspan(read);
  }
  return kErrorSuccess;
}

SystemCode WindowsUpdateFileCalls::Flush() { return FlushFileBuffers(file_.Get()) ? kErrorSuccess : LastSystemCode(); }

// A full path: a bare name is resolved in the folder where the file lies,
// which a link can make another folder than the working one.
SystemCode WindowsUpdateFileCalls::Rename(const std::wstring& path) {
  const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return LastSystemCode();
  std::vector<std::byte> buffer(offsetof(FILE_RENAME_INFO, FileName) + length * sizeof(wchar_t));
  auto* const info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  const DWORD written = GetFullPathNameW(path.c_str(), length, info->FileName, nullptr);
  if (written == 0 || written >= length) return written == 0 ? LastSystemCode() : kErrorFilenameExcedRange;
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = nullptr;
  info->FileNameLength = written * sizeof(wchar_t);
  return SetFileInformationByHandle(file_.Get(), FileRenameInfo, info, static_cast<DWORD>(buffer.size()))
             ? kErrorSuccess
             : LastSystemCode();
}

SystemCode WindowsUpdateFileCalls::Delete() { return DeleteByHandle(file_.Get()); }

void WindowsUpdateFileCalls::Close() { file_.Reset(); }
