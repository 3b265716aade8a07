/*
 * Loads prebuilt test archives whole, and lays out small ones in memory from a header and file
 * data.
 */
#include "archive_fixtures.h"

#include <fstream>
#include <stdexcept>

std::string ReadArchiveFixture(const std::string& name) {
  const std::filesystem::path path = ArchiveFixtureFolder() / name;
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("no test archive " + name + ": build the asar_fixtures target");
  std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(path)), '\0');
  if (!file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
    throw std::runtime_error("cannot read the test archive " + name);
  }
  return bytes;
}

std::string LayOutArchive(std::string_view header, std::string_view data, std::uint32_t extraPadding) {
  // Rounds up to a multiple of 4, so a header of 39 bytes takes 40.
  const auto padded = static_cast<std::uint32_t>((header.size() + 3) / 4 * 4) + extraPadding;
  std::string archive;
  // The second and third fields count the bytes after them up to the data, so they grow with the
  // padding; the last keeps the JSON's own length.
  for (const std::uint32_t field : {4u, 8 + padded, 4 + padded, static_cast<std::uint32_t>(header.size())}) {
    for (int shift = 0; shift < 32; shift += 8) archive += static_cast<char>(field >> shift);
  }
  archive += header;
  archive.resize(16 + padded, '\0');
  return archive + std::string(data);
}
