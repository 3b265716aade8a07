#include "durable_rename.h"

#include "unique_handle.h"

namespace {

// Only a handle with write access can flush. Sharing everything keeps a
// reader of the file (a scanner, say) from failing the open.
std::optional<DWORD> FlushToDisk(const std::wstring& file) {
  const UniqueFileHandle handle{CreateFileW(file.c_str(), GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (!handle) return GetLastError();
  if (!FlushFileBuffers(handle.Get())) return GetLastError();
  return std::nullopt;
}

}  // namespace

std::optional<DWORD> RenameDurably(const std::wstring& source, const std::wstring& target) {
  if (const auto error = FlushToDisk(source)) return error;
  if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return std::nullopt;
  }
  return GetLastError();
}
