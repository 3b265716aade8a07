#include "update_file.h"

#include <windows.h>

#include "update_file_codes.h"

static_assert(kErrorFileNotFound == ERROR_FILE_NOT_FOUND);
static_assert(kErrorPathNotFound == ERROR_PATH_NOT_FOUND);
static_assert(kFileAttributeDirectory == FILE_ATTRIBUTE_DIRECTORY);

UpdateFileState InspectUpdateFile(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  FileAttributeQuery query;
  query.succeeded = GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) != FALSE;
  if (query.succeeded) {
    query.attributes = data.dwFileAttributes;
    query.size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  } else {
    query.error = GetLastError();
  }
  return ClassifyUpdateFile(query);
}
