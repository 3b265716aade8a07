#include "archive_check.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "asar_entry_walk.h"
#include "asar_header_json.h"
#include "packed_file_hasher.h"

namespace {

// The archive starts with two little-endian 32-bit pickles: one holding the
// header's size S, then the header itself (its payload size S - 4, the
// string's length, the string padded to 4 bytes). File data follows at 8 + S.
struct HeaderLayout {
  std::uint32_t stringLength = 0;
  std::uint32_t paddingLength = 0;
  std::uint64_t fileDataStart = 0;
};
constexpr std::size_t kPrefixSize = 16;

// Electron holds a file's block count in an int too; a header within the cap
// cannot list more blocks than that (a block hash takes at least 67 bytes).
static_assert(kMaxArchiveHeaderSize / 67 < kMaxElectronInt);

std::uint32_t LittleEndian32(const std::uint8_t* bytes) {
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

std::optional<HeaderLayout> ParsePrefix(const std::array<std::uint8_t, kPrefixSize>& prefix, std::uint64_t fileSize) {
  const std::uint32_t sizePickle = LittleEndian32(&prefix[0]);
  const std::uint32_t headerSize = LittleEndian32(&prefix[4]);
  const std::uint32_t payloadSize = LittleEndian32(&prefix[8]);
  const std::uint32_t stringLength = LittleEndian32(&prefix[12]);
  if (sizePickle != 4 || headerSize < 8 || headerSize > kMaxArchiveHeaderSize) return std::nullopt;
  if (headerSize > fileSize - 8 || payloadSize != headerSize - 4 || stringLength > headerSize - 8) {
    return std::nullopt;
  }
  return HeaderLayout{.stringLength = stringLength,
                      .paddingLength = headerSize - 8 - stringLength,
                      .fileDataStart = 8 + std::uint64_t{headerSize}};
}

SystemCode Skip(ArchiveReader& file, std::uint32_t count) {
  std::array<std::uint8_t, 4096> ignored{};
  while (count > 0) {
    const std::uint32_t length = std::min<std::uint32_t>(count, ignored.size());
    if (const SystemCode error = file.Read(std::span(ignored).first(length)); error != kErrorSuccess) return error;
    count -= length;
  }
  return kErrorSuccess;
}

ArchiveCheck Damaged() { return {.verdict = ArchiveVerdict::Damaged}; }
ArchiveCheck Failed(SystemCode error) { return {.verdict = ArchiveVerdict::CheckFailed, .error = error}; }

// Reads the file data up to the end of the last file to hash, once. The files
// are sorted and share no bytes, so at most one is in progress across reads,
// and each has its hashes only from its first byte to its last.
ArchiveCheck HashPackedFiles(ArchiveReader& file, std::vector<PackedFileIntegrity>& files,
                             const Sha256Algorithm& algorithm) {
  if (files.empty()) return {.verdict = ArchiveVerdict::Usable};
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.offset < b.offset; });
  // The archive tool never lets two files share bytes; were it allowed, a
  // small header could make the check hash the same data without end.
  for (std::size_t i = 1; i < files.size(); ++i) {
    if (files[i].offset < files[i - 1].offset + files[i - 1].size) return Damaged();
  }
  const std::uint64_t end = files.back().offset + files.back().size;
  SideWorker sideWorker;
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(end, kArchiveReadSize)));
  std::optional<PackedFileHasher> current;
  std::size_t next = 0;  // the file in progress, or the next to start
  for (std::uint64_t position = 0; position < end;) {
    const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), end - position));
    const std::span<std::uint8_t> chunk(buffer.data(), length);
    if (const SystemCode error = file.Read(chunk); error != kErrorSuccess) return Failed(error);
    while (next < files.size() && files[next].offset < position + length) {
      if (!current) current.emplace(files[next], algorithm, sideWorker);
      const HashProgress progress = current->Feed(position, chunk);
      if (progress == HashProgress::Pending) break;  // it goes on in the next read
      if (progress == HashProgress::Differs) return Damaged();
      if (progress == HashProgress::Failed) return Failed(current->Error());
      current.reset();
      ++next;
    }
    position += length;
  }
  // Usable is a claim about every file listed: one left unhashed is no proof.
  return {.verdict = next == files.size() ? ArchiveVerdict::Usable : ArchiveVerdict::Damaged};
}

}  // namespace

ArchiveCheck CheckArchive(ArchiveReader& file) {
  const std::uint64_t fileSize = file.Size();
  if (fileSize < kPrefixSize) return Damaged();
  std::array<std::uint8_t, kPrefixSize> prefix{};
  if (const SystemCode error = file.Read(prefix); error != kErrorSuccess) return Failed(error);
  const auto layout = ParsePrefix(prefix, fileSize);
  if (!layout) return Damaged();

  std::string text;
  text.reserve(layout->stringLength + kHeaderJsonTail);
  text.resize(layout->stringLength);
  if (const SystemCode error = file.Read({reinterpret_cast<std::uint8_t*>(text.data()), text.size()});
      error != kErrorSuccess) {
    return Failed(error);
  }
  if (const SystemCode error = Skip(file, layout->paddingLength); error != kErrorSuccess) return Failed(error);
  // Hashed before the parser decodes the text in place.
  const Sha256Algorithm algorithm;
  Sha256 headerHash(algorithm);
  headerHash.Update({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  const std::optional<Sha256Digest> headerSha256 = headerHash.Finish();
  if (!headerSha256) return Failed(headerHash.Error());
  AsarEntryWalk walk(fileSize - layout->fileDataStart);
  if (!ParseJsonInPlace(text, walk) || !walk.Complete()) return Damaged();
  text = {};  // what is left to hold is one read of file data

  ArchiveCheck check = HashPackedFiles(file, walk.FilesToHash(), algorithm);
  check.headerSha256 = *headerSha256;
  return check;
}
