/*
 * Asks the file system about a path, following links, and sorts the answer into present, missing
 * or unreadable.
 */
#include "update_archive.h"

namespace fs = std::filesystem;

ArchiveState ClassifyArchive(const fs::file_status& status, const std::error_code& queryError) {
  // Tested before the error code, which may be set for a missing file too.
  if (status.type() == fs::file_type::not_found) return ArchiveState::Missing;
  if (queryError) return ArchiveState::Unreadable;
  return fs::exists(status) ? ArchiveState::Present : ArchiveState::Missing;
}

ArchiveState QueryArchive(const fs::path& archive) {
  std::error_code queryError;
  const fs::file_status status = fs::status(archive, queryError);
  return ClassifyArchive(status, queryError);
}
