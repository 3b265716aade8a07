#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ProcessEntry {
  std::uint32_t processId = 0;
  std::uint32_t parentProcessId = 0;
  std::wstring imageName;  // file name without folder
};

// The operating system's process list as the termination walks see it.
// The real one reads Toolhelp snapshots; tests script one.
class ProcessTable {
 public:
  virtual ~ProcessTable() = default;

  // Every process in one snapshot, in the system's order; nullopt when no
  // snapshot can be taken.
  virtual std::optional<std::vector<ProcessEntry>> TakeSnapshot() = 0;

  // Creation time in 100 ns ticks, comparable between processes; nullopt
  // when it cannot be read.
  virtual std::optional<std::uint64_t> CreationTime(std::uint32_t processId) = 0;

  // Ends the process with exit code 1; failures are ignored.
  virtual void Terminate(std::uint32_t processId) = 0;

  virtual std::uint32_t CurrentProcessId() = 0;

  virtual void Pause(std::chrono::milliseconds duration) = 0;
};
