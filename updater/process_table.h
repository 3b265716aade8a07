#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "process_entry.h"

// What became of a process that the walk set out to end.
enum class TerminationResult {
  Terminated,     // ended by this call
  AlreadyExited,  // it had ended on its own, and is still the process listed
  NotTheSame,     // its identifier names another process by now, or the listing had no time to tell: left alone
  Unreachable,    // gone before it could be opened, or not ours to end
};

// The operating system's process list as the termination walk sees it.
// The real one reads Toolhelp snapshots; tests script one.
class ProcessTable {
 public:
  virtual ~ProcessTable() = default;

  // Every process in one snapshot, in the system's order, with creation
  // times; nullopt when no snapshot can be taken.
  [[nodiscard]] virtual std::optional<std::vector<ProcessEntry>> TakeSnapshot() = 0;

  // Ends the process a snapshot listed, with exit code 1, but only when the
  // creation time read from the opened process is the listed one. A process
  // Terminated or AlreadyExited stays open until ReleaseEnded: while it is
  // open, the system gives its identifier to no other process.
  [[nodiscard]] virtual TerminationResult Terminate(const ProcessEntry& listed) = 0;

  // Termination completes after Terminate returns: until then a parent can
  // still start a child, which the next snapshot must show. Waits a bounded
  // time for the processes terminated since the last call to be gone.
  virtual void AwaitTerminated() = 0;

  // Closes the processes held since Terminate.
  virtual void ReleaseEnded() = 0;

  // Processes the run itself needs, never to be ended with a launcher's tree:
  // the updater, and the host of its console (ending that ends the updater).
  [[nodiscard]] virtual std::vector<std::uint32_t> ProcessesToSpare() = 0;

  virtual void Pause(std::chrono::milliseconds duration) = 0;
};
