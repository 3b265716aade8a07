/*
 * Names temporary files for the tests, without creating them, and reads files back unchanged.
 */
#include "process_runner.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

std::filesystem::path UniqueTempPath(std::string_view prefix) {
  // The random tag separates test processes running side by side; the atomic counter separates
  // calls within one.
  static const unsigned long long processTag = std::random_device()();
  static std::atomic<unsigned> counter = 0;
  return std::filesystem::temp_directory_path() /
         (std::string(prefix) + "-" + std::to_string(processTag) + "-" + std::to_string(counter++) + ".txt");
}

std::string ReadWholeFile(const std::filesystem::path& path) {
  // Binary mode keeps CR LF intact on Windows.
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
