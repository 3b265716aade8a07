/*
 * Judges the update file in two steps: a query by path rules out what is missing, empty or a
 * folder, then the file is opened and CheckArchive reads it through FileReader. The reader only
 * borrows the handle, which InspectUpdateFile keeps open until the check returns.
 */
#include "update_file.h"

#include <windows.h>

#include <algorithm>

#include "archive_check.h"
#include "unique_handle.h"
#include "update_file_codes.h"

static_assert(kErrorFileNotFound == ERROR_FILE_NOT_FOUND);
static_assert(kErrorPathNotFound == ERROR_PATH_NOT_FOUND);
static_assert(kFileAttributeDirectory == FILE_ATTRIBUTE_DIRECTORY);

namespace {

class FileReader final : public ArchiveReader {
 public:
  FileReader(HANDLE file, std::uint64_t size) : file_(file), size_(size) {}

  std::uint64_t Size() const override { return size_; }

  std::uint32_t Read(std::span<std::uint8_t> buffer) override {
    // ReadFile may give fewer bytes than asked and counts in a DWORD, so the buffer is filled in
    // pieces of at most 1 GiB.
    while (!buffer.empty()) {
      const auto request = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 1u << 30));
      DWORD read = 0;
      if (!ReadFile(file_, buffer.data(), request, &read, nullptr)) return GetLastError();
      // The file cannot shrink while it is open without write sharing; this is a fault of the system.
      if (read == 0) return ERROR_HANDLE_EOF;
      buffer = buffer.subspan(read);
    }
    return 0;
  }

 private:
  HANDLE file_;
  std::uint64_t size_;
};

FileAttributeQuery QueryAttributes(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  FileAttributeQuery query;
  query.succeeded = GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) != FALSE;
  if (query.succeeded) {
    query.attributes = data.dwFileAttributes;
    // Widened before the shift, or the high half would be lost: high 1 and low 5 give 4294967301.
    query.size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  } else {
    query.error = GetLastError();
  }
  return query;
}

}  // namespace

UpdateFileState InspectUpdateFile(const std::wstring& path) {
  if (const UpdateFileState state = ClassifyUpdateFile(QueryAttributes(path)); state != UpdateFileState::Usable) {
    return state;
  }
  // Others may read along, but nobody may change the file while it is checked.
  const UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  // The file can vanish or be locked after the query: error 2 still gives Missing, a sharing
  // violation Unreadable.
  if (!file) return ClassifyUpdateFile({.succeeded = false, .error = GetLastError()});
  // Asked of the open file, as the size may have changed since the query.
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.Get(), &size)) return UpdateFileState::Unreadable;
  FileReader reader(file.Get(), static_cast<std::uint64_t>(size.QuadPart));
  return ClassifyArchiveCheck(CheckArchive(reader));
}
