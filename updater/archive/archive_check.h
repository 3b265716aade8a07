#pragma once

#include <cstdint>
#include <span>

#include "sha256.h"

// The update file as the check reads it: once, front to back.
class ArchiveReader {
 public:
  virtual ~ArchiveReader() = default;
  [[nodiscard]] virtual std::uint64_t Size() const = 0;
  // Fills `buffer` with the next bytes; kErrorSuccess, or the system's code.
  [[nodiscard]] virtual SystemCode Read(std::span<std::uint8_t> buffer) = 0;
};

enum class ArchiveVerdict {
  Usable,
  Damaged,      // not an archive, or one its reader would reject or read wrongly
  CheckFailed,  // reading or hashing failed: no proof either way
};

struct ArchiveCheck {
  ArchiveVerdict verdict = ArchiveVerdict::Damaged;
  SystemCode error = kErrorSuccess;  // the system's code when the check failed
  // When Usable: the SHA-256 of the header's JSON as stored, the value
  // Electron's integrity record holds for the archive.
  Sha256Digest headerSha256{};
};

// The bytes held at once besides the header: one read of the file data.
inline constexpr std::size_t kArchiveReadSize = 1 << 20;
// A header that could be this large is refused before anything is allocated.
inline constexpr std::uint32_t kMaxArchiveHeaderSize = 64 << 20;

// Whether the file is an archive that Electron can run from: its sizes agree,
// its header is JSON that Chromium's reader reads (nested at most 199 deep)
// and lies inside the file, every packed file lies wholly inside the file
// data, and every SHA256 hash and block hash recorded matches the data.
//
// The file is read once; the time is linear in the bytes read plus the
// entries (their sort aside). Held at once: the header, then one read of file
// data, and throughout a record of each packed file that has bytes to hash.
[[nodiscard]] ArchiveCheck CheckArchive(ArchiveReader& file);
