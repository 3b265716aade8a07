#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "system_codes.h"
#include "update_file_calls.h"

// What the new archive waiting beside the old one is good for.
enum class UpdateFileState {
  Usable,      // so far: an archive that Electron can run from, whole
  Missing,     // nothing there
  Unusable,    // a folder, an empty file or a damaged archive: a broken download must not replace a good archive
  Unreadable,  // it could not be opened or read (access denied, say): that is no proof it is missing
  Link,        // a link (or another reparse point), or a name the system followed elsewhere: not the file to install
};

struct UpdateFileStatus {
  UpdateFileState state = UpdateFileState::Usable;
  SystemCode error = kErrorSuccess;  // the system's code when it is Unreadable

  friend bool operator==(const UpdateFileStatus&, const UpdateFileStatus&) = default;
};

// Another program has it open for writing (a download not finished, a
// scanner): worth another attempt, as for app.asar.
[[nodiscard]] inline bool HeldByAnotherProgram(const UpdateFileStatus& status) {
  return status.state == UpdateFileState::Unreadable && status.error == kErrorSharingViolation;
}

// How one attempt to install the update ended.
enum class MoveEnd {
  Moved,
  AlreadyInPlace,  // it was the target's file already (a hard link): only its own name was removed
  Failed,          // the system refused: worth another attempt
  Changed,         // its size or change time is no longer what was checked: never to be installed
  Replaced,        // its name no longer leads to it: never to be installed
  Misplaced,       // renamed, yet the target is not the file checked
};

struct MoveOutcome {
  MoveEnd end = MoveEnd::Moved;
  SystemCode error = kErrorSuccess;  // the system's code when it Failed
  std::string_view call;             // and the call that gave it, for the log

  friend bool operator==(const MoveOutcome&, const MoveOutcome&) = default;
};

// Read-only marks taken off and not given back: the system's codes,
// kErrorSuccess where none.
struct MarksNotRestored {
  SystemCode update = kErrorSuccess;
  SystemCode target = kErrorSuccess;

  friend bool operator==(const MarksNotRestored&, const MarksNotRestored&) = default;
};

// The update, from the open that keeps everyone else from changing it to the
// rename that installs it: every step goes through the one open file, so the
// bytes renamed are the bytes checked.
class UpdateFile {
 public:
  explicit UpdateFile(UpdateFileCalls& calls) : calls_(calls) {}
  ~UpdateFile() { Close(); }
  UpdateFile(const UpdateFile&) = delete;
  UpdateFile& operator=(const UpdateFile&) = delete;

  // Opens the file at `path` and holds it; Usable means only "worth checking".
  [[nodiscard]] UpdateFileStatus Open(const std::wstring& path);
  // Reads the open file once, front to back, as an archive.
  [[nodiscard]] UpdateFileStatus Check();
  // Once Check found it Usable: the SHA-256 of its header's JSON as stored.
  [[nodiscard]] const std::array<std::uint8_t, 32>& HeaderSha256() const { return headerSha256_; }
  // Puts the open file's data on the disk, makes sure it is still the file
  // checked, unchanged and under its name, then renames it over `target`,
  // relative to the working folder. Anything but Moved, AlreadyInPlace and
  // Misplaced leaves the file open and `target` as it was. Closed once it is
  // renamed.
  [[nodiscard]] MoveOutcome MoveOver(const std::wstring& target);
  // Lets the file go; one that was not installed gets back a read-only mark
  // it had.
  void Close();
  // The marks that could not be given back since the last call; those of
  // files the update then replaced are no loss and not counted.
  [[nodiscard]] MarksNotRestored TakeMarksNotRestored();

 private:
  [[nodiscard]] UpdateFileStatus OpenMarkedReadOnly(const std::wstring& path, std::uint32_t attributes);
  [[nodiscard]] MoveOutcome Rename(const std::wstring& target);
  void Installed();

  UpdateFileCalls& calls_;
  bool open_ = false;
  std::wstring path_;
  OpenFileFacts checked_;
  std::array<std::uint8_t, 32> headerSha256_{};
  // The attributes it had before its read-only mark was cleared.
  std::optional<std::uint32_t> markedAttributes_;
  MarksNotRestored marksNotRestored_;
};
