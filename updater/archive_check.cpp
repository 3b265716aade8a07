#include "archive_check.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <tuple>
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

std::uint32_t Skip(ArchiveReader& file, std::uint32_t count) {
  std::array<std::uint8_t, 4096> ignored{};
  while (count > 0) {
    const std::uint32_t length = std::min<std::uint32_t>(count, ignored.size());
    if (const std::uint32_t error = file.Read(std::span(ignored).first(length))) return error;
    count -= length;
  }
  return 0;
}

ArchiveCheck Damaged() { return {.verdict = ArchiveVerdict::Damaged}; }
ArchiveCheck Failed(std::uint32_t error) { return {.verdict = ArchiveVerdict::CheckFailed, .error = error}; }

// Reads the file data up to the end of the last file to hash, once, feeding
// every file whose range a read overlaps.
ArchiveCheck HashPackedFiles(ArchiveReader& file, std::vector<PackedFileIntegrity>& files) {
  if (files.empty()) return {.verdict = ArchiveVerdict::Usable};
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return std::tie(a.offset, a.size) < std::tie(b.offset, b.size); });
  // The archive tool never lets two files share bytes; were it allowed, a
  // small header could make the check hash the same data without end.
  for (std::size_t i = 1; i < files.size(); ++i) {
    if (files[i].offset < files[i - 1].offset + files[i - 1].size) return Damaged();
  }
  const Sha256Algorithm algorithm;
  SideWorker sideWorker;
  std::uint64_t end = 0;
  for (const PackedFileIntegrity& packed : files) end = std::max(end, packed.offset + packed.size);

  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(end, kArchiveReadSize)));
  std::vector<PackedFileHasher> open;
  std::size_t next = 0;
  for (std::uint64_t position = 0, length = 0;; position += length) {
    length = std::min<std::uint64_t>(buffer.size(), end - position);
    const std::span<std::uint8_t> chunk(buffer.data(), static_cast<std::size_t>(length));
    if (length > 0) {
      if (const std::uint32_t error = file.Read(chunk)) return Failed(error);
    }
    // Empty files start and finish here, on the read that reaches their offset.
    while (next < files.size() && (files[next].offset < position + length || length == 0)) {
      open.emplace_back(files[next++], algorithm, sideWorker);
    }
    for (auto hasher = open.begin(); hasher != open.end();) {
      switch (hasher->Feed(position, chunk)) {
        case HashProgress::Pending:
          ++hasher;
          break;
        case HashProgress::Matches:
          hasher = open.erase(hasher);
          break;
        case HashProgress::Differs:
          return Damaged();
        case HashProgress::Failed:
          return Failed(hasher->Error());
      }
    }
    if (length == 0) return {.verdict = ArchiveVerdict::Usable};
  }
}

}  // namespace

ArchiveCheck CheckArchive(ArchiveReader& file) {
  const std::uint64_t fileSize = file.Size();
  if (fileSize < kPrefixSize) return Damaged();
  std::array<std::uint8_t, kPrefixSize> prefix{};
  if (const std::uint32_t error = file.Read(prefix)) return Failed(error);
  const auto layout = ParsePrefix(prefix, fileSize);
  if (!layout) return Damaged();

  std::string text(layout->stringLength, '\0');
  if (const std::uint32_t error = file.Read({reinterpret_cast<std::uint8_t*>(text.data()), text.size()})) {
    return Failed(error);
  }
  if (const std::uint32_t error = Skip(file, layout->paddingLength)) return Failed(error);
  AsarEntryWalk walk(fileSize - layout->fileDataStart);
  if (!ParseHeaderJson(text, walk)) return Damaged();
  text = {};  // what is left to hold is one read of file data

  return HashPackedFiles(file, walk.FilesToHash());
}
