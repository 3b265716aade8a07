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
  // it could not be read (gone already, not ours to query, not yet held, or
  // still being created).
  std::optional<std::uint64_t> created;
};

// Listed without an image name, a process is still being created: Wine lists
// it so until its first thread runs (Windows lists every process with one).
// Its creation time then reads as a fill pattern later than any real time,
// and terminating it then crashes the Wine server, which ends every program
// of the prefix: nothing may end it or take its time as real until a later
// listing shows it whole.
[[nodiscard]] inline bool IsStillStarting(const ProcessEntry& entry) { return entry.imageName.empty(); }
