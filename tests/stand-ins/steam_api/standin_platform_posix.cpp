#include <cstdlib>

#include "standin_platform.h"

std::optional<std::string> ReadProcessVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::FILE* OpenFileNamedBy(const char* pathVariable) {
  const char* path = std::getenv(pathVariable);
  return path == nullptr ? nullptr : std::fopen(path, "ab");
}
