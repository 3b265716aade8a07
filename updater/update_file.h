#pragma once

#include <cstdint>
#include <string>

#include "archive_check.h"

// What the new archive waiting beside the old one is good for.
enum class UpdateFileState {
  Usable,      // an archive that Electron can run from, whole
  Missing,     // nothing there
  Unusable,    // a folder, or a damaged archive: a broken download must not replace a good archive
  Unreadable,  // it could not be looked at (access denied, say): that is no proof it is missing
};

// The answer of one attribute query of the file, as Windows gives it.
struct FileAttributeQuery {
  bool succeeded = false;
  std::uint32_t error = 0;  // the system error code when it failed
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
};

// What the attribute query alone tells: Usable means only "a file worth checking".
[[nodiscard]] UpdateFileState ClassifyUpdateFile(const FileAttributeQuery& query);

[[nodiscard]] UpdateFileState ClassifyArchiveCheck(const ArchiveCheck& check);

// Queries the file at `path`, then checks it as an archive (Windows only).
[[nodiscard]] UpdateFileState InspectUpdateFile(const std::wstring& path);
