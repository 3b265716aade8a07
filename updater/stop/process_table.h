#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "process_entry.h"
#include "system_codes.h"

// What became of a process that the walk set out to end.
enum class TerminationResult {
  Terminated,     // ended by this call
  AlreadyExited,  // it had ended on its own, and is still the process listed
  NotTheSame,     // not a process the latest snapshot holds (started since its listing): left to the next
  Unreachable,    // gone before it could be opened, or not ours to end
};

struct TerminationOutcome {
  TerminationResult result = TerminationResult::Unreachable;
  // The system's code of the call that failed, if one did.
  SystemCode error = kErrorSuccess;
  std::string_view call;  // and that call ("open", "terminate"), for the log
};

// What the bounded wait knows of the processes terminated so far.
struct AwaitOutcome {
  std::size_t stillExiting = 0;      // not seen gone: the wait ran out, or failed
  SystemCode error = kErrorSuccess;  // the code of the last wait that failed, if one did
};

// The operating system's process list as the termination walk sees it.
// The real one reads Toolhelp snapshots; tests script one.
class ProcessTable {
 public:
  virtual ~ProcessTable() = default;

  // Every process in one snapshot, in the system's order, with creation
  // times; kErrorSuccess, or the system's code when none can be taken. The
  // processes it lists stay held open until the next snapshot or ReleaseHeld:
  // while a process is open, the system gives its identifier to no other.
  [[nodiscard]] virtual SystemCode TakeSnapshot(std::vector<ProcessEntry>& snapshot) = 0;

  // Ends, with exit code 1, the process the latest snapshot listed under this
  // identifier, and only that one. A process Terminated or AlreadyExited
  // stays held until ReleaseHeld.
  [[nodiscard]] virtual TerminationOutcome Terminate(const ProcessEntry& listed) = 0;

  // Termination completes after Terminate returns: until then a parent can
  // still start a child, which the next snapshot must show. Waits a bounded
  // time for every process terminated and not yet seen gone; those still
  // exiting when it returns are waited for again by the next call.
  [[nodiscard]] virtual AwaitOutcome AwaitTerminated() = 0;

  // Closes every process held: those ended, and those of the latest snapshot.
  virtual void ReleaseHeld() = 0;

  // Processes the run itself needs, never to be ended with a launcher's tree:
  // the updater, and the host of its console (ending that ends the updater).
  [[nodiscard]] virtual std::vector<std::uint32_t> ProcessesToSpare() = 0;

  virtual void Pause(std::chrono::milliseconds duration) = 0;
};
