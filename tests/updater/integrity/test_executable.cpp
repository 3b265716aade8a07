/*
 * Builds small Windows executables in memory and serves them through a file interface that fails
 * on request. Build fixes the offsets first, then writes the headers, the data section, the
 * optional resource section from ResourceSection and the appended bytes, and reports where the
 * image ends. MemoryFile answers from such bytes and from public fields that a test sets
 * beforehand or reads afterwards.
 */
#include "test_executable.h"

#include <algorithm>
#include <cstring>

namespace test_executable {

namespace {

constexpr std::uint32_t kDataRva = 0x1000;
// In a directory entry this bit marks the first field as the offset of a name, not a number, and
// the second as leading to another directory, not to a data entry.
constexpr std::uint32_t kHighBit = 0x8000'0000;

// Little-endian; a write past the end grows the string with zeros, and bits above the low 16 are
// dropped.
void Put16(std::string& bytes, std::size_t at, std::uint32_t value) {
  if (bytes.size() < at + 2) bytes.resize(at + 2);
  bytes[at] = static_cast<char>(value & 0xff);
  bytes[at + 1] = static_cast<char>(value >> 8 & 0xff);
}
void Put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  Put16(bytes, at, value & 0xffff);
  Put16(bytes, at + 2, value >> 16);
}
std::size_t Align(std::size_t size, std::size_t to) { return (size + to - 1) / to * to; }

// The resource section as the resource compiler lays it out, for a section at `rva`.
std::string ResourceSection(const Resource& resource, std::uint32_t rva) {
  // Three directories of one entry each, then the data entry, the names and the data.
  constexpr std::uint32_t kTypes = 0;
  // A directory is a 16-byte header and one 8-byte entry, so they lie 24 apart; the 16-byte data
  // entry at 72 ends at 88.
  constexpr std::uint32_t kNames = 24;
  constexpr std::uint32_t kLanguages = 48;
  constexpr std::uint32_t kDataEntry = 72;
  constexpr std::uint32_t kTypeName = 88;
  const auto nameName = static_cast<std::uint32_t>(kTypeName + 2 + 2 * resource.type.size());
  // With the default names, nameName is 88 + 2 + 18 = 108, and 108 + 2 + 24 = 134 rounds up to
  // 136.
  const auto dataAt = static_cast<std::uint32_t>(Align(nameName + 2 + 2 * resource.name.size(), 8));
  std::string section(dataAt, '\0');
  const auto named = [&](std::uint32_t directory, std::uint32_t nameAt, std::uint32_t target) {
    Put16(section, directory + 12, 1);
    Put32(section, directory + 16, kHighBit | nameAt);
    Put32(section, directory + 20, kHighBit | target);
  };
  named(kTypes, kTypeName, kNames);
  named(kNames, nameName, kLanguages);
  // Without a language the third directory keeps zero entries, so no entry leads to the data
  // entry.
  if (resource.hasLanguage) {
    Put16(section, kLanguages + 14, 1);
    Put32(section, kLanguages + 16, 1033);
    Put32(section, kLanguages + 20, kDataEntry);
  }
  Put32(section, kDataEntry, resource.dataRva.value_or(rva + dataAt));
  Put32(section, kDataEntry + 4, resource.dataSize.value_or(static_cast<std::uint32_t>(resource.data.size())));
  for (const auto& [at, text] : {std::pair{kTypeName, &resource.type}, std::pair{nameName, &resource.name}}) {
    Put16(section, at, static_cast<std::uint32_t>(text->size()));
    for (std::size_t i = 0; i < text->size(); ++i) Put16(section, at + 2 + 2 * i, (*text)[i]);
  }
  return section + resource.data;
}

}  // namespace

// Version, length, then one character per fuse, the fifth being the one that changes. In one
// literal with the digits, \x09 would swallow them as hex.
std::string Wire(bool fuseOn) { return kSentinel + "\x01\x09" + (fuseOn ? "000010000" : "000000000"); }

Built Build(const Executable& executable) {
  constexpr std::size_t kPeAt = 64;
  // Both sizes include 16 directories of 8 bytes: 96 + 128 = 224, 112 + 128 = 240.
  const std::size_t optionalSize = executable.pe32 ? 224 : 240;
  const std::size_t directoriesAt = executable.pe32 ? 96 : 112;
  const std::size_t optionalAt = kPeAt + 24;
  const std::size_t sectionsAt = optionalAt + optionalSize;
  const std::size_t sectionCount = executable.resource ? 2 : 1;

  const std::size_t dataAt = Align(sectionsAt + 40 * sectionCount, 0x200);
  const auto resourceRva = static_cast<std::uint32_t>(kDataRva + Align(executable.data.size(), 0x1000));
  const std::string resources = executable.resource ? ResourceSection(*executable.resource, resourceRva) : "";
  const std::size_t resourcesAt = Align(dataAt + executable.data.size(), 0x200);

  std::string bytes(dataAt, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  Put32(bytes, 0x3c, kPeAt);
  std::memcpy(&bytes[kPeAt], "PE\0\0", 4);
  Put16(bytes, kPeAt + 4, executable.pe32 ? 0x14c : 0x8664);
  Put16(bytes, kPeAt + 6, static_cast<std::uint32_t>(sectionCount));
  Put16(bytes, kPeAt + 20, static_cast<std::uint32_t>(optionalSize));
  Put16(bytes, optionalAt, executable.pe32 ? 0x10b : 0x20b);
  Put32(bytes, optionalAt + directoriesAt - 4, 16);
  if (executable.resource || executable.resourceRva) {
    // An override moves only this directory entry; the section header below keeps the real
    // address.
    Put32(bytes, optionalAt + directoriesAt + 16, executable.resourceRva.value_or(resourceRva));
    Put32(bytes, optionalAt + directoriesAt + 20, static_cast<std::uint32_t>(resources.size()));
  }
  const auto section = [&](std::size_t index, const char* name, std::uint32_t rva, std::size_t size, std::size_t at) {
    const std::size_t header = sectionsAt + 40 * index;
    std::memcpy(&bytes[header], name, std::strlen(name));
    Put32(bytes, header + 8, static_cast<std::uint32_t>(size));
    Put32(bytes, header + 12, rva);
    Put32(bytes, header + 16, static_cast<std::uint32_t>(size));
    Put32(bytes, header + 20, static_cast<std::uint32_t>(at));
  };
  section(0, ".rdata", kDataRva, executable.data.size(), dataAt);
  bytes += executable.data;
  if (executable.resource) {
    section(1, ".rsrc", resourceRva, resources.size(), resourcesAt);
    bytes.resize(resourcesAt, '\0');
    bytes += resources;
  }
  // Taken before `appended` is added, so those bytes lie outside the image.
  const std::uint64_t imageEnd = bytes.size();
  return {.bytes = bytes + executable.appended, .imageEnd = imageEnd, .dataAt = dataAt};
}

SystemCode MemoryFile::Open(const std::wstring& path) {
  opened.push_back(path);
  return openError;
}

// The full length even when `cutAt` is set, so the cut shows only in reads.
SystemCode MemoryFile::Size(std::uint64_t& size) {
  size = bytes_.size();
  return kErrorSuccess;
}

SystemCode MemoryFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) {
  // Noted before the range check, so refused reads count too.
  furthestRead = std::max(furthestRead, offset + bytes.size());
  const std::uint64_t end = std::min<std::uint64_t>(cutAt.value_or(bytes_.size()), bytes_.size());
  // Subtracting from `end` cannot overflow, as adding to `offset` could. A read is whole or
  // refused: with `cutAt` 6, two bytes at 4 succeed and three fail.
  if (offset > end || bytes.size() > end - offset) return kErrorHandleEof;
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), bytes.size(), bytes.begin());
  return kErrorSuccess;
}

SystemCode MemoryFile::IsAt(const std::wstring&, bool& same) {
  same = !replaced;
  return isAtError;
}

}  // namespace test_executable
