#pragma once

#include <cstdint>

#include "file_facts.h"

// A file's identity that tells it from the others a test numbers: files of
// one volume, told apart by `number` alone.
[[nodiscard]] inline FileIdentity NumberedIdentity(std::uint8_t number) {
  FileIdentity identity{.volume = 7};
  identity.file[0] = number;
  return identity;
}
