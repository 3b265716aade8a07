#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "process_entry.h"

// The operating system's process list as the termination walks see it.
// The real one reads Toolhelp snapshots; tests script one.
class ProcessTable {
 public:
  virtual ~ProcessTable() = default;

  // Every process in one snapshot, in the system's order, with creation
  // times; nullopt when no snapshot can be taken.
  [[nodiscard]] virtual std::optional<std::vector<ProcessEntry>> TakeSnapshot() = 0;

  // Ends the process with exit code 1; failures are ignored.
  virtual void Terminate(std::uint32_t processId) = 0;

  // Termination completes after Terminate returns: until then a parent can
  // still start a child, which the next snapshot must show. Waits a bounded
  // time for the processes terminated so far to be gone.
  virtual void AwaitTerminated() = 0;

  [[nodiscard]] virtual std::uint32_t CurrentProcessId() = 0;

  virtual void Pause(std::chrono::milliseconds duration) = 0;
};
