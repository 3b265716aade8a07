#include "update_file.h"

#include <utility>

#include "archive_check.h"
#include "system_codes.h"

namespace {

UpdateFileStatus Unreadable(SystemCode error) { return {.state = UpdateFileState::Unreadable, .error = error}; }

bool Absent(SystemCode error) { return error == kErrorFileNotFound || error == kErrorPathNotFound; }

UpdateFileStatus OpenFailure(SystemCode error) {
  return Absent(error) ? UpdateFileStatus{.state = UpdateFileState::Missing, .error = error} : Unreadable(error);
}

// A file needs some attribute: with none left, it is a normal one.
std::uint32_t WithoutReadOnly(std::uint32_t attributes) {
  const std::uint32_t cleared = attributes & ~kFileAttributeReadOnly;
  return cleared == 0 ? kFileAttributeNormal : cleared;
}

constexpr MoveOutcome Failed(std::string_view call, SystemCode error) { return {MoveEnd::Failed, error, call}; }

// The bytes checked are known by what any write or cut changes.
bool SameContent(const OpenFileFacts& now, const OpenFileFacts& checked) {
  return now.size == checked.size && now.changeTime == checked.changeTime && now.lastWriteTime == checked.lastWriteTime;
}

class OpenFileReader final : public ArchiveReader {
 public:
  OpenFileReader(UpdateFileCalls& calls, std::uint64_t size) : calls_(calls), size_(size) {}

  std::uint64_t Size() const override { return size_; }
  SystemCode Read(std::span<std::uint8_t> buffer) override { return calls_.Read(buffer); }

 private:
  UpdateFileCalls& calls_;
  std::uint64_t size_;
};

}  // namespace

UpdateFileStatus UpdateFile::Open(const std::wstring& path) {
  Close();
  if (const SystemCode error = calls_.Open(path); error != kErrorSuccess) {
    std::uint32_t attributes = 0;
    // Windows opens no folder as a file, nor a file marked read-only for writing.
    if (error != kErrorAccessDenied || calls_.QueryAttributes(path, attributes) != kErrorSuccess)
      return OpenFailure(error);
    if ((attributes & kFileAttributeDirectory) != 0) return {.state = UpdateFileState::Unusable};
    if ((attributes & kFileAttributeReadOnly) == 0) return OpenFailure(error);
    if (const UpdateFileStatus status = OpenMarkedReadOnly(path, attributes); status.state != UpdateFileState::Usable) {
      return status;
    }
  }
  open_ = true;
  path_ = path;
  // Taken after the mark was cleared: the facts later compared are the file's own.
  if (const SystemCode error = calls_.QueryFacts(path, checked_); error != kErrorSuccess) {
    Close();
    return Unreadable(error);
  }
  // Renamed, a link would install itself, or what it led to from another folder.
  if (!checked_.atItsName || (checked_.attributes & kFileAttributeReparsePoint) != 0) {
    Close();
    return {.state = UpdateFileState::Link};
  }
  if (checked_.size == 0) {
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
  if (const SystemCode error = calls_.SetAttributes(path, WithoutReadOnly(attributes)); error != kErrorSuccess) {
    return Unreadable(error);
  }
  if (const SystemCode error = calls_.Open(path); error != kErrorSuccess) {
    // Nothing holds it: the mark goes back by name, as it was taken.
    if (const SystemCode lost = calls_.SetAttributes(path, attributes); lost != kErrorSuccess)
      marksNotRestored_.update = lost;
    return OpenFailure(error);
  }
  markedAttributes_ = attributes;
  return {};
}

UpdateFileStatus UpdateFile::Check() {
  if (!open_) return Unreadable(kErrorInvalidHandle);
  OpenFileReader reader(calls_, checked_.size);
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
  if (!open_) return Failed("open", kErrorInvalidHandle);
  // After a power cut the archive must be one of the two, whole: the data
  // is on the disk before the name points at it.
  if (const SystemCode error = calls_.Flush(); error != kErrorSuccess) return Failed("flush", error);
  // Sharing only reading keeps Windows programs from writing it, but Wine
  // lets a handle with attribute rights only cut it and set its size back,
  // and a Linux process ignores sharing. Compared after the flush, which can
  // take long, so that nothing done meanwhile goes unseen.
  // Only their look at its name can fail as absent: its folder is gone (the
  // install folder moved away), which no further attempt mends.
  OpenFileFacts now;
  if (const SystemCode error = calls_.QueryFacts(path_, now); error != kErrorSuccess) {
    return Absent(error) ? MoveOutcome{MoveEnd::Replaced} : Failed("query facts", error);
  }
  if (!SameContent(now, checked_)) return {MoveEnd::Changed};
  // Wine renames a file by the name it was opened under: a folder moved away,
  // or another file put under that name, would be renamed in its place.
  FileIdentity named;
  if (const SystemCode error = calls_.QueryIdentityOf(path_, named); error != kErrorSuccess) {
    return Absent(error) ? MoveOutcome{MoveEnd::Replaced} : Failed("query identity", error);
  }
  if (named != checked_.identity) return {MoveEnd::Replaced};
  // A rename onto another name of the same file changes nothing, and the
  // update would be found again at every start.
  if (FileIdentity archive; calls_.QueryIdentityOf(target, archive) == kErrorSuccess && archive == checked_.identity) {
    if (const SystemCode error = calls_.Delete(); error != kErrorSuccess) return Failed("delete", error);
    Installed();
    return {MoveEnd::AlreadyInPlace};
  }
  if (const MoveOutcome renamed = Rename(target); renamed.end == MoveEnd::Failed) return renamed;
  Installed();
  if (FileIdentity archive; calls_.QueryIdentityOf(target, archive) != kErrorSuccess || archive != checked_.identity) {
    return {MoveEnd::Misplaced};
  }
  return {};
}

// Windows refuses to replace a file marked read-only: the mark is taken off
// for the rename and given back if it fails.
MoveOutcome UpdateFile::Rename(const std::wstring& target) {
  std::uint32_t attributes = 0;
  const bool marked =
      calls_.QueryAttributes(target, attributes) == kErrorSuccess && (attributes & kFileAttributeReadOnly) != 0;
  if (marked) {
    if (const SystemCode error = calls_.SetAttributes(target, WithoutReadOnly(attributes)); error != kErrorSuccess) {
      return Failed("set attributes", error);
    }
  }
  const SystemCode error = calls_.Rename(target);
  if (error == kErrorSuccess) return {};
  if (marked) {
    if (const SystemCode lost = calls_.SetAttributes(target, attributes); lost != kErrorSuccess)
      marksNotRestored_.target = lost;
  }
  return Failed("rename", error);
}

// An archive installed read-only could not be replaced by the next update,
// and the marks of files it replaced went with them.
void UpdateFile::Installed() {
  markedAttributes_.reset();
  marksNotRestored_ = {};
  Close();
}

void UpdateFile::Close() {
  if (!open_) return;
  if (markedAttributes_) {
    if (const SystemCode lost = calls_.SetOpenFileAttributes(*markedAttributes_); lost != kErrorSuccess) {
      marksNotRestored_.update = lost;
    }
  }
  markedAttributes_.reset();
  calls_.Close();
  open_ = false;
}

MarksNotRestored UpdateFile::TakeMarksNotRestored() { return std::exchange(marksNotRestored_, {}); }
