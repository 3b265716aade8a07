#include "windows_update_file_calls.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "system_codes.h"

// A link is opened as itself, so that it is refused rather than followed
// (Wine follows a Linux one all the same: the facts show where it led).
std::uint32_t WindowsUpdateFileCalls::Open(const std::wstring& path) {
  UniqueFileHandle file(createFile_(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) return GetLastError();
  file_ = std::move(file);
  return 0;
}

std::uint32_t WindowsUpdateFileCalls::QueryAttributes(const std::wstring& path, std::uint32_t& attributes) {
  attributes = GetFileAttributesW(path.c_str());
  return attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : 0;
}

std::uint32_t WindowsUpdateFileCalls::SetAttributes(const std::wstring& path, std::uint32_t attributes) {
  return SetFileAttributesW(path.c_str(), attributes) ? 0 : GetLastError();
}

std::uint32_t WindowsUpdateFileCalls::QueryIdentityOf(const std::wstring& path, FileIdentity& identity) {
  return ::QueryIdentityOf(path, createFile_, identity);
}

std::uint32_t WindowsUpdateFileCalls::QueryFacts(const std::wstring& path, OpenFileFacts& facts) {
  return QueryOpenFileFacts(file_.Get(), path, createFile_, facts);
}

std::uint32_t WindowsUpdateFileCalls::SetOpenFileAttributes(std::uint32_t attributes) {
  // Times left at 0 stay as they are.
  FILE_BASIC_INFO info{};
  info.FileAttributes = attributes;
  return SetFileInformationByHandle(file_.Get(), FileBasicInfo, &info, sizeof(info)) ? 0 : GetLastError();
}

std::uint32_t WindowsUpdateFileCalls::Read(std::span<std::uint8_t> buffer) {
  while (!buffer.empty()) {
    const auto request = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 1u << 30));
    DWORD read = 0;
    if (!ReadFile(file_.Get(), buffer.data(), request, &read, nullptr)) return GetLastError();
    // Nobody else can shrink the file while it is open without write sharing.
    if (read == 0) return ERROR_HANDLE_EOF;
    buffer = buffer.subspan(read);
  }
  return 0;
}

std::uint32_t WindowsUpdateFileCalls::Flush() { return FlushFileBuffers(file_.Get()) ? 0 : GetLastError(); }

// A full path: a bare name is resolved in the folder where the file lies,
// which a link can make another folder than the working one.
std::uint32_t WindowsUpdateFileCalls::Rename(const std::wstring& path) {
  const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return GetLastError();
  std::vector<std::byte> buffer(offsetof(FILE_RENAME_INFO, FileName) + length * sizeof(wchar_t));
  auto* const info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  const DWORD written = GetFullPathNameW(path.c_str(), length, info->FileName, nullptr);
  if (written == 0 || written >= length) return written == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE;
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = nullptr;
  info->FileNameLength = written * sizeof(wchar_t);
  return SetFileInformationByHandle(file_.Get(), FileRenameInfo, info, static_cast<DWORD>(buffer.size()))
             ? 0
             : GetLastError();
}

std::uint32_t WindowsUpdateFileCalls::Delete() { return DeleteByHandle(file_.Get()); }

void WindowsUpdateFileCalls::Close() { file_.Reset(); }
