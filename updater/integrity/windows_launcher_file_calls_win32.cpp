#include "windows_launcher_file_calls.h"

#include <windows.h>

#include <algorithm>

#include "last_system_code.h"

// A scanner, a backup or a sync tool that holds the executable and shares it
// must not stop the check; one that shares nothing gets the run's attempts.
SystemCode WindowsLauncherFileCalls::Open(const std::wstring& path) {
  file_.Reset(createFile_(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file_ ? kErrorSuccess : LastSystemCode();
}

SystemCode WindowsLauncherFileCalls::Size(std::uint64_t& size) {
  LARGE_INTEGER length{};
  if (!GetFileSizeEx(file_.Get(), &length)) return LastSystemCode();
  size = static_cast<std::uint64_t>(length.QuadPart);
  return kErrorSuccess;
}

SystemCode WindowsLauncherFileCalls::ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) {
  while (!bytes.empty()) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const auto request = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD read = 0;
    if (!ReadFile(file_.Get(), bytes.data(), request, &read, &at)) return LastSystemCode();
    // Others may cut the file while it is read: it shares writing.
    if (read == 0) return kErrorHandleEof;
    bytes = bytes.subspan(read);
    offset += read;
  }
  return kErrorSuccess;
}

SystemCode WindowsLauncherFileCalls::IsAt(const std::wstring& path, bool& same) {
  OpenFileFacts held;
  if (const SystemCode error = QueryOpenFileFacts(file_.Get(), path, createFile_, held); error != kErrorSuccess)
    return error;
  FileIdentity named;
  if (const SystemCode error = QueryIdentityOf(path, createFile_, named); error != kErrorSuccess) return error;
  same = held.identity == named;
  return kErrorSuccess;
}
