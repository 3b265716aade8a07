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
