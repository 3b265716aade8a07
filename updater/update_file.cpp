/*
 * Turns the answer of the attribute query, and later that of the archive check, into one update
 * state.
 */
#include "update_file.h"

#include "update_file_codes.h"

UpdateFileState ClassifyUpdateFile(const FileAttributeQuery& query) {
  if (!query.succeeded) {
    const bool absent = query.error == kErrorFileNotFound || query.error == kErrorPathNotFound;
    return absent ? UpdateFileState::Missing : UpdateFileState::Unreadable;
  }
  // An empty file can be no archive, so it is refused before any check.
  if ((query.attributes & kFileAttributeDirectory) != 0 || query.size == 0) return UpdateFileState::Unusable;
  return UpdateFileState::Usable;
}

UpdateFileState ClassifyArchiveCheck(const ArchiveCheck& check) {
  switch (check.verdict) {
    case ArchiveVerdict::Usable:
      return UpdateFileState::Usable;
    case ArchiveVerdict::Damaged:
      return UpdateFileState::Unusable;
    case ArchiveVerdict::CheckFailed:
      break;
  }
  // A check that failed proves no damage, so the archive is not called Unusable.
  return UpdateFileState::Unreadable;
}
