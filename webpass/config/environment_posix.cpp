#include "environment.h"

#include <cstdlib>

#include "utf8.h"

std::optional<std::string> ProcessEnvironment::Read(const char* name) const {
  const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): webpass runs on one thread
  if (value == nullptr || !IsValidUtf8(value)) {
    return std::nullopt;
  }
  return std::string(value);
}

bool ProcessEnvironment::Set(const char* name, const std::string& value) {
  return setenv(name, value.c_str(), 1) == 0;  // NOLINT(concurrency-mt-unsafe): webpass runs on one thread
}
