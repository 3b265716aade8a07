/*
 * Reads a PE file's headers into a list of sections, then uses that list to turn image addresses
 * into file offsets. ReadExecutableImage must succeed and fill the image first: the fuse scan
 * takes its limit from `end`, and the resource lookup takes its root and sections from the same
 * struct. Resource reads go from an offset within the resource tree to an address, then through
 * FileOffsetOf to a place in the file. Errors return at once, while something merely absent gives
 * success with an empty result.
 */
#include "executable_image.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

constexpr std::uint64_t kDosHeaderSize = 64;
constexpr std::uint64_t kNewHeaderAt = 0x3c;
constexpr std::uint64_t kSignatureAndFileHeaderSize = 24;
constexpr std::uint64_t kSectionHeaderSize = 40;
constexpr std::uint16_t kPe32Magic = 0x10b;
constexpr std::uint16_t kPe32PlusMagic = 0x20b;
constexpr std::size_t kResourceDirectory = 2;
constexpr std::uint32_t kHighBit = 0x8000'0000;
constexpr std::size_t kScanPiece = std::size_t{1} << 20;
// The longest wire: the sentinel, its version and count, 255 fuses. Each
// piece reads this much of the next, so that a wire across two is read whole.
constexpr std::size_t kLongestWire = 32 + 2 + 255;

// Does no bounds check: callers make sure that `at + 1` lies inside `bytes`. The bytes 0x0b 0x02
// give 0x20b.
std::uint16_t Le16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
std::uint32_t Le32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint32_t{Le16(bytes, at)} | std::uint32_t{Le16(bytes, at + 2)} << 16;
}

// Where the headers say the optional header's data directories start.
std::optional<std::size_t> DataDirectoriesAt(std::uint16_t magic) {
  if (magic == kPe32Magic) return 96;
  if (magic == kPe32PlusMagic) return 112;
  return std::nullopt;
}

// The resource directory's address, 0 when the optional header lists none.
std::uint32_t ResourceRva(std::span<const std::uint8_t> optional, std::size_t directoriesAt) {
  // The directory count is the field just before the directories; the caller has checked that
  // `directoriesAt` lies within the header. For PE32+ the resource entry is at 112 + 16 = 128, so
  // the header needs 136 bytes and a count of at least 3.
  const std::uint32_t count = Le32(optional, directoriesAt - 4);
  const std::size_t entryAt = directoriesAt + 8 * kResourceDirectory;
  if (count <= kResourceDirectory || entryAt + 8 > optional.size()) return 0;
  return Le32(optional, entryAt);
}

// Where `length` bytes at `rva` lie in the file: wholly inside one
// section's data, or the image is not one the loader would map.
SystemCode FileOffsetOf(const ExecutableImage& image, std::uint64_t rva, std::uint64_t length, std::uint64_t& offset) {
  for (const ImageSection& section : image.sections) {
    // The first test keeps the subtraction from wrapping. With a section at 0x3000, raw size 0x200
    // and raw offset 0x1000, address 0x3010 gives file offset 0x1010, and at most 0x1f0 bytes may
    // be read from there.
    if (rva < section.virtualAddress || rva - section.virtualAddress >= section.rawSize) continue;
    const std::uint64_t within = rva - section.virtualAddress;
    // Comparing with what remains, rather than adding `length`, cannot overflow.
    if (length > section.rawSize - within) return kErrorBadExeFormat;
    offset = section.rawOffset + within;
    return kErrorSuccess;
  }
  return kErrorBadExeFormat;
}

SystemCode ReadResourceBytes(LauncherFileCalls& file, const ExecutableImage& image, std::uint64_t fromRoot,
                             std::span<std::uint8_t> bytes) {
  std::uint64_t offset = 0;
  // The sum is 64-bit, so a large offset cannot wrap round to a low address that happens to be
  // valid.
  if (const SystemCode error = FileOffsetOf(image, image.resourceRva + fromRoot, bytes.size(), offset);
      error != kErrorSuccess) {
    return error;
  }
  return file.ReadAt(offset, bytes);
}

// The entries of the resource directory at `directory` (from the root), and
// how many of them come first with names.
SystemCode ReadDirectory(LauncherFileCalls& file, const ExecutableImage& image, std::uint32_t directory,
                         std::vector<std::uint8_t>& entries, std::size_t& named) {
  std::array<std::uint8_t, 16> head{};
  if (const SystemCode error = ReadResourceBytes(file, image, directory, head); error != kErrorSuccess) return error;
  named = Le16(head, 12);
  // Both counts are 16-bit, which keeps this allocation under 1 MiB whatever the file says.
  entries.resize(8 * (named + Le16(head, 14)));
  return ReadResourceBytes(file, image, std::uint64_t{directory} + head.size(), entries);
}

// What the entry named `name` in the directory at `directory` points to; nothing when none is.
SystemCode FindNamed(LauncherFileCalls& file, const ExecutableImage& image, std::uint32_t directory,
                     std::u16string_view name, std::optional<std::uint32_t>& target) {
  target.reset();
  std::vector<std::uint8_t> entries;
  std::size_t named = 0;
  if (const SystemCode error = ReadDirectory(file, image, directory, entries, named); error != kErrorSuccess)
    return error;
  // Sized for the wanted name: entries of another length are skipped before their text is read, so
  // one buffer serves the whole loop.
  std::vector<std::uint8_t> stored(2 * name.size());
  for (std::size_t i = 0; i < named; ++i) {
    const std::uint32_t nameField = Le32(entries, 8 * i);
    // An entry counted as named must have the high bit set, marking the rest as the offset of a
    // length-prefixed UTF-16 string.
    if ((nameField & kHighBit) == 0) return kErrorBadExeFormat;
    std::array<std::uint8_t, 2> length{};
    const std::uint64_t nameAt = nameField & ~kHighBit;
    if (const SystemCode error = ReadResourceBytes(file, image, nameAt, length); error != kErrorSuccess) return error;
    if (std::size_t{Le16(length, 0)} != name.size()) continue;
    if (const SystemCode error = ReadResourceBytes(file, image, nameAt + length.size(), stored); error != kErrorSuccess)
      return error;
    bool same = true;
    // Compares UTF-16 units exactly, so case matters.
    for (std::size_t c = 0; c < name.size(); ++c) same = same && Le16(stored, 2 * c) == name[c];
    if (same) {
      target = Le32(entries, 8 * i + 4);
      return kErrorSuccess;
    }
  }
  // No match is not an error: `target` stays empty and the caller decides.
  return kErrorSuccess;
}

// The subdirectory an entry leads to; an entry of data where a directory must be is a fault.
SystemCode Subdirectory(std::uint32_t target, std::uint32_t& directory) {
  if ((target & kHighBit) == 0) return kErrorBadExeFormat;
  directory = target & ~kHighBit;
  return kErrorSuccess;
}

}  // namespace

SystemCode ReadExecutableImage(LauncherFileCalls& file, std::uint64_t fileSize, std::optional<ExecutableImage>& image) {
  image.reset();
  // Not even the first header: no read can be made of it.
  if (fileSize < kDosHeaderSize) return kErrorSuccess;
  std::array<std::uint8_t, kDosHeaderSize> dos{};
  if (const SystemCode error = file.ReadAt(0, dos); error != kErrorSuccess) return error;
  if (dos[0] != 'M' || dos[1] != 'Z') return kErrorSuccess;
  const std::uint64_t peAt = Le32(dos, kNewHeaderAt);
  std::array<std::uint8_t, kSignatureAndFileHeaderSize> pe{};
  // `peAt` is 64-bit, so a header offset near 4 GiB fails this test instead of wrapping past it.
  if (peAt + pe.size() > fileSize) return kErrorBadExeFormat;
  if (const SystemCode error = file.ReadAt(peAt, pe); error != kErrorSuccess) return error;
  if (pe[0] != 'P' || pe[1] != 'E' || pe[2] != 0 || pe[3] != 0) return kErrorBadExeFormat;
  const std::uint16_t sectionCount = Le16(pe, 6);
  std::vector<std::uint8_t> optional(Le16(pe, 20));
  const std::uint64_t sectionsAt = peAt + pe.size() + optional.size();
  const std::uint64_t headersEnd = sectionsAt + kSectionHeaderSize * sectionCount;
  // Checked before the section table is allocated and read; the two-byte minimum is what reading
  // the magic below needs.
  if (headersEnd > fileSize || optional.size() < 2) return kErrorBadExeFormat;
  if (const SystemCode error = file.ReadAt(peAt + pe.size(), optional); error != kErrorSuccess) return error;
  const std::optional<std::size_t> directoriesAt = DataDirectoriesAt(Le16(optional, 0));
  // Also guarantees that the directory count, in the four bytes before the directories, can be
  // read.
  if (!directoriesAt || *directoriesAt > optional.size()) return kErrorBadExeFormat;

  std::vector<std::uint8_t> table(kSectionHeaderSize * sectionCount);
  if (const SystemCode error = file.ReadAt(sectionsAt, table); error != kErrorSuccess) return error;
  ExecutableImage read{.end = headersEnd, .resourceRva = ResourceRva(optional, *directoriesAt)};
  for (std::size_t i = 0; i < sectionCount; ++i) {
    const std::span<const std::uint8_t> header = std::span(table).subspan(kSectionHeaderSize * i);
    const ImageSection section{
        .virtualAddress = Le32(header, 12), .rawSize = Le32(header, 16), .rawOffset = Le32(header, 20)};
    if (section.rawSize == 0) continue;  // uninitialised data: nothing of it in the file
    const std::uint64_t sectionEnd = std::uint64_t{section.rawOffset} + section.rawSize;
    if (sectionEnd > fileSize) return kErrorBadExeFormat;
    // Takes the maximum because sections need not be listed in file order.
    read.end = std::max(read.end, sectionEnd);
    read.sections.push_back(section);
  }
  // Handed over only once all sections have passed, so a failure leaves `image` empty.
  image = std::move(read);
  return kErrorSuccess;
}

SystemCode ReadImageFuse(LauncherFileCalls& file, const ExecutableImage& image, AsarIntegrityFuse& fuse) {
  fuse = AsarIntegrityFuse::NotFound;
  std::vector<std::uint8_t> piece;
  // Steps by 1 MiB but reads up to 289 bytes more. A longest wire starting at 1048570 ends at
  // 1048859, inside the first piece, which reaches 1048865. One cut short in the overlap is read
  // whole in the next piece, and one seen twice changes nothing.
  for (std::uint64_t at = 0; at < image.end; at += kScanPiece) {
    piece.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kScanPiece + kLongestWire, image.end - at)));
    if (const SystemCode error = file.ReadAt(at, piece); error != kErrorSuccess) return error;
    const AsarIntegrityFuse found = FindAsarIntegrityFuse(piece);
    if (found == AsarIntegrityFuse::On) {
      fuse = found;
      return kErrorSuccess;
    }
    // Off is kept while the scan goes on, since a later piece may hold a wire that says On;
    // NotFound never replaces it.
    if (found == AsarIntegrityFuse::Off) fuse = found;
  }
  return kErrorSuccess;
}

SystemCode ReadImageResource(LauncherFileCalls& file, const ExecutableImage& image, std::u16string_view type,
                             std::u16string_view name, std::optional<std::string>& data) {
  data.reset();
  if (image.resourceRva == 0) return kErrorSuccess;
  std::uint32_t directory = 0;
  // Offset 0 is the root. Each round replaces `directory` with the subdirectory found, so after
  // type and name it is the list of languages.
  for (const std::u16string_view level : {type, name}) {
    std::optional<std::uint32_t> target;
    if (const SystemCode error = FindNamed(file, image, directory, level, target); error != kErrorSuccess) return error;
    if (!target) return kErrorSuccess;
    if (const SystemCode error = Subdirectory(*target, directory); error != kErrorSuccess) return error;
  }
  std::vector<std::uint8_t> languages;
  std::size_t named = 0;
  if (const SystemCode error = ReadDirectory(file, image, directory, languages, named); error != kErrorSuccess)
    return error;
  if (languages.empty()) return kErrorSuccess;
  // The second half of the first entry, whatever its language; here it must lead to data, not to
  // another directory.
  const std::uint32_t entryAt = Le32(languages, 4);
  if ((entryAt & kHighBit) != 0) return kErrorBadExeFormat;
  std::array<std::uint8_t, 16> entry{};
  if (const SystemCode error = ReadResourceBytes(file, image, entryAt, entry); error != kErrorSuccess) return error;
  const std::uint32_t size = Le32(entry, 4);
  std::uint64_t offset = 0;
  // The data's address is relative to the image, not to the resource root, so this skips
  // ReadResourceBytes. It also bounds `size` by a section's data before the string is allocated.
  if (const SystemCode error = FileOffsetOf(image, Le32(entry, 0), size, offset); error != kErrorSuccess) return error;
  std::string bytes(size, '\0');
  if (const SystemCode error = file.ReadAt(offset, {reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()});
      error != kErrorSuccess) {
    return error;
  }
  data = std::move(bytes);
  return kErrorSuccess;
}
