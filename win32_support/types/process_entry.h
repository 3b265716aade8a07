#pragma once

#include <cstdint>
#include <optional>
#include <string>

// One process of a snapshot of the system's process list. Plain data, so the
// logic that walks process lists also builds and is tested off Windows.
struct ProcessEntry {
  std::uint32_t processId = 0;
  // Identifiers are reused: this may name a process that ended long ago and
  // whose identifier another one carries now.
  std::uint32_t parentProcessId = 0;
  std::wstring imageName;  // file name without folder
  // In 100 ns ticks of the time of day at its creation, comparable between
  // processes created with no change of the clock between them; nullopt when
  // it could not be read (gone already, not ours to query, or not yet held).
  std::optional<std::uint64_t> created;
};
