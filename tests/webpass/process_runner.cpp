#include <atomic>
#include <random>
#include <string>

#include "process_runner.h"

std::filesystem::path UniqueTempPath(std::string_view prefix) {
  static const unsigned long long processTag = std::random_device()();
  static std::atomic<unsigned> counter = 0;
  return std::filesystem::temp_directory_path() /
         (std::string(prefix) + "-" + std::to_string(processTag) + "-" + std::to_string(counter++) + ".txt");
}
