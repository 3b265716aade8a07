#include "standin_platform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

std::optional<std::string> ReadProcessVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::FILE* OpenFileNamedBy(const char* pathVariable) {
  const char* path = std::getenv(pathVariable);
  return path == nullptr ? nullptr : std::fopen(path, "ab");
}

std::optional<long long> StandardOutputFileSize() {
  struct stat status {};
  // A pipe or terminal has no meaningful size, so only a regular file gives one.
  if (fstat(STDOUT_FILENO, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return static_cast<long long>(status.st_size);
}

// Exactly `size` bytes on the heap: AddressSanitizer knows where they end.
RecordMemory AllocateRecord(std::size_t size) { return RecordMemory(new std::uint8_t[size]()); }

// Must stay delete[], to match the new[] in AllocateRecord.
void RecordMemoryRelease::operator()(std::uint8_t* record) const { delete[] record; }
