#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "process_entry.h"

// An open process as the system's handle value; 0 is none.
using ProcessHandle = std::uintptr_t;

// A call's answer, or the system's error code when it failed.
template <typename T>
struct CallResult {
  std::optional<T> value;
  std::uint32_t error = 0;  // meaningful only without a value
};

enum class WaitEnd { Gone, TimedOut, Failed };

struct WaitResult {
  WaitEnd end = WaitEnd::Failed;
  std::uint32_t error = 0;  // for Failed
};

// The system calls behind the process table, each as thin as the call it
// makes, so that every decision about their answers is made, and tested,
// above them. The real ones call Windows; tests record them.
class ProcessCalls {
 public:
  virtual ~ProcessCalls() = default;

  // A Toolhelp snapshot, without creation times; nullopt when none can be taken.
  [[nodiscard]] virtual std::optional<std::vector<ProcessEntry>> ListProcesses() = 0;
  // Opened only to query, which the system grants for most processes.
  [[nodiscard]] virtual CallResult<ProcessHandle> OpenToQuery(std::uint32_t processId) = 0;
  // Opened to terminate, wait for and query.
  [[nodiscard]] virtual CallResult<ProcessHandle> Open(std::uint32_t processId) = 0;
  // In 100 ns ticks of the time of day at the process's creation.
  [[nodiscard]] virtual CallResult<std::uint64_t> CreationTime(ProcessHandle process) = 0;
  // The error code when the system refused.
  [[nodiscard]] virtual std::optional<std::uint32_t> Terminate(ProcessHandle process, std::uint32_t exitCode) = 0;
  [[nodiscard]] virtual WaitResult Wait(ProcessHandle process, std::chrono::milliseconds timeout) = 0;
  virtual void Close(ProcessHandle process) = 0;

  // A steady clock in milliseconds, and a sleep that it measures.
  [[nodiscard]] virtual std::chrono::milliseconds Now() = 0;
  virtual void Sleep(std::chrono::milliseconds duration) = 0;

  [[nodiscard]] virtual std::uint32_t CurrentProcessId() = 0;
  [[nodiscard]] virtual std::vector<std::uint32_t> ConsoleHostsToSpare() = 0;
};
