#include "process_runner.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

// Random rather than counted from the process: Wine hands out the same process
// identifiers run after run, and files of an earlier, killed run may remain.
ScopedTempFile::ScopedTempFile(std::string_view prefix) {
  static std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    path_ = std::filesystem::temp_directory_path() / (std::string(prefix) + "-" + std::to_string(random()) + ".txt");
    if (CreateNewFile(path_)) return;
  }
  throw std::runtime_error("cannot create a temporary file");
}

ScopedTempFile::~ScopedTempFile() {
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
