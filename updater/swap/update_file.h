#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "update_file_calls.h"

// What the new archive waiting beside the old one is good for.
enum class UpdateFileState {
  Usable,      // so far: an archive that Electron can run from, whole
  Missing,     // nothing there
  Unusable,    // a folder, an empty file or a damaged archive: a broken download must not replace a good archive
  Unreadable,  // it could not be opened or read (access denied, say): that is no proof it is missing
};

struct UpdateFileStatus {
  UpdateFileState state = UpdateFileState::Usable;
  std::uint32_t error = 0;  // the system's code when it is Unreadable

  friend bool operator==(const UpdateFileStatus&, const UpdateFileStatus&) = default;
};

// How one attempt to install the update ended.
enum class MoveEnd {
  Moved,
  Failed,   // the system refused: worth another attempt
  Changed,  // its size is no longer the size checked: never to be installed
};

struct MoveOutcome {
  MoveEnd end = MoveEnd::Moved;
  std::uint32_t error = 0;  // the system's code when it Failed

  friend bool operator==(const MoveOutcome&, const MoveOutcome&) = default;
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
  // Makes sure the open file still has the size checked, puts its data on
  // the disk, then renames it over `target` in its folder. Anything but
  // Moved leaves the file open and `target` as it was. Closed once it is renamed.
  [[nodiscard]] MoveOutcome MoveOver(const std::wstring& target);
  // Lets the file go; one that was not installed gets back a read-only mark
  // it had.
  void Close();

 private:
  [[nodiscard]] UpdateFileStatus OpenMarkedReadOnly(const std::wstring& path, std::uint32_t attributes);

  UpdateFileCalls& calls_;
  bool open_ = false;
  std::uint64_t size_ = 0;
  std::array<std::uint8_t, 32> headerSha256_{};
  // The attributes it had before its read-only mark was cleared.
  std::optional<std::uint32_t> markedAttributes_;
};
