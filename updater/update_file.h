#pragma once

#include <cstdint>
#include <string>

// What the new archive waiting beside the old one is good for.
enum class UpdateFileState {
  Usable,      // a regular file of at least one byte
  Missing,     // nothing there
  Unusable,    // a folder, or empty: an interrupted download must not replace a good archive
  Unreadable,  // it could not be looked at (access denied, say): that is no proof it is missing
};

// The answer of one attribute query of the file, as Windows gives it.
struct FileAttributeQuery {
  bool succeeded = false;
  std::uint32_t error = 0;  // the system error code when it failed
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
};

[[nodiscard]] UpdateFileState ClassifyUpdateFile(const FileAttributeQuery& query);

// Queries the file at `path` (Windows only).
[[nodiscard]] UpdateFileState InspectUpdateFile(const std::wstring& path);
