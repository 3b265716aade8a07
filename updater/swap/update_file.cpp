#include "update_file.h"

#include "archive_check.h"
#include "update_file_codes.h"

namespace {

UpdateFileStatus Unreadable(std::uint32_t error) { return {.state = UpdateFileState::Unreadable, .error = error}; }

UpdateFileStatus OpenFailure(std::uint32_t error) {
  const bool absent = error == kErrorFileNotFound || error == kErrorPathNotFound;
  return absent ? UpdateFileStatus{.state = UpdateFileState::Missing, .error = error} : Unreadable(error);
}

class OpenFileReader final : public ArchiveReader {
 public:
  OpenFileReader(UpdateFileCalls& calls, std::uint64_t size) : calls_(calls), size_(size) {}

  std::uint64_t Size() const override { return size_; }
  std::uint32_t Read(std::span<std::uint8_t> buffer) override { return calls_.Read(buffer); }

 private:
  UpdateFileCalls& calls_;
  std::uint64_t size_;
};

}  // namespace

UpdateFileStatus UpdateFile::Open(const std::wstring& path) {
  Close();
  if (const std::uint32_t error = calls_.Open(path); error != 0) {
    std::uint32_t attributes = 0;
    // Windows opens no folder as a file, nor a file marked read-only for writing.
    if (error != kErrorAccessDenied || calls_.QueryAttributes(path, attributes) != 0) return OpenFailure(error);
    if ((attributes & kFileAttributeDirectory) != 0) return {.state = UpdateFileState::Unusable};
    if ((attributes & kFileAttributeReadOnly) == 0) return OpenFailure(error);
    if (const UpdateFileStatus status = OpenMarkedReadOnly(path, attributes); status.state != UpdateFileState::Usable) {
      return status;
    }
  }
  open_ = true;
  if (const std::uint32_t error = calls_.QuerySize(size_); error != 0) {
    Close();
    return Unreadable(error);
  }
  if (size_ == 0) {
    Close();
    return {.state = UpdateFileState::Unusable};
  }
  return {};
}

// The mark would only stand in the way: the system renames such a file over
// the archive all the same, and an archive installed read-only could not be
// replaced by the next update.
// Until it is installed, the mark is its owner's: a refused update gets it back.
UpdateFileStatus UpdateFile::OpenMarkedReadOnly(const std::wstring& path, std::uint32_t attributes) {
  const std::uint32_t cleared = attributes & ~kFileAttributeReadOnly;
  if (const std::uint32_t error = calls_.SetAttributes(path, cleared == 0 ? kFileAttributeNormal : cleared);
      error != 0) {
    return Unreadable(error);
  }
  if (const std::uint32_t error = calls_.Open(path); error != 0) {
    // Nothing holds it: the mark goes back by name, as it was taken.
    (void)calls_.SetAttributes(path, attributes);
    return OpenFailure(error);
  }
  markedAttributes_ = attributes;
  return {};
}

UpdateFileStatus UpdateFile::Check() {
  if (!open_) return Unreadable(kErrorInvalidHandle);
  OpenFileReader reader(calls_, size_);
  const ArchiveCheck check = CheckArchive(reader);
  switch (check.verdict) {
    case ArchiveVerdict::Usable:
      headerSha256_ = check.headerSha256;
      return {};
    case ArchiveVerdict::Damaged:
      return {.state = UpdateFileState::Unusable};
    case ArchiveVerdict::CheckFailed:
      break;
  }
  // A failed read or hash proves nothing about the download.
  return Unreadable(check.error);
}

MoveOutcome UpdateFile::MoveOver(const std::wstring& target) {
  if (!open_) return {MoveEnd::Failed, kErrorInvalidHandle};
  // Sharing only reading keeps writers out on Windows, but Wine lets a
  // handle with no more than attribute rights cut the file: the bytes
  // checked are known only by their size.
  std::uint64_t size = 0;
  if (const std::uint32_t error = calls_.QuerySize(size); error != 0) return {MoveEnd::Failed, error};
  if (size != size_) return {MoveEnd::Changed};
  // After a power cut the archive must be one of the two, whole: the data
  // is on the disk before the name points at it.
  if (const std::uint32_t error = calls_.Flush(); error != 0) return {MoveEnd::Failed, error};
  if (const std::uint32_t error = calls_.Rename(target); error != 0) return {MoveEnd::Failed, error};
  // Installed: an archive marked read-only could not be replaced by the next update.
  markedAttributes_.reset();
  Close();
  return {};
}

void UpdateFile::Close() {
  if (!open_) return;
  if (markedAttributes_) (void)calls_.SetOpenFileAttributes(*markedAttributes_);
  markedAttributes_.reset();
  calls_.Close();
  open_ = false;
}
