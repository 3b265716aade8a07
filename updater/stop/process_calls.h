#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "process_entry.h"
#include "system_codes.h"

// An open process as the system's handle value; 0 is none.
using ProcessHandle = std::uintptr_t;

// The system calls behind the process table, each as thin as the call it
// makes, so that every decision about their answers is made, and tested,
// above them. Those that can fail give kErrorSuccess or the system's code,
// and set their answer only on success. The real ones call Windows; tests
// record them.
class ProcessCalls {
 public:
  virtual ~ProcessCalls() = default;

  // A Toolhelp snapshot, without creation times.
  [[nodiscard]] virtual SystemCode ListProcesses(std::vector<ProcessEntry>& processes) = 0;
  // Opened only to query, which the system grants for most processes.
  [[nodiscard]] virtual SystemCode OpenToQuery(std::uint32_t processId, ProcessHandle& process) = 0;
  // Opened to terminate, wait for and query.
  [[nodiscard]] virtual SystemCode Open(std::uint32_t processId, ProcessHandle& process) = 0;
  // In 100 ns ticks of the time of day at the process's creation.
  [[nodiscard]] virtual SystemCode CreationTime(ProcessHandle process, std::uint64_t& created) = 0;
  [[nodiscard]] virtual SystemCode Terminate(ProcessHandle process, std::uint32_t exitCode) = 0;
  // Whether it ended within `timeout`.
  [[nodiscard]] virtual SystemCode Wait(ProcessHandle process, std::chrono::milliseconds timeout, bool& gone) = 0;
  virtual void Close(ProcessHandle process) = 0;

  // A steady clock in milliseconds, and a sleep that it measures.
  [[nodiscard]] virtual std::chrono::milliseconds Now() = 0;
  virtual void Sleep(std::chrono::milliseconds duration) = 0;

  [[nodiscard]] virtual std::uint32_t CurrentProcessId() = 0;
  [[nodiscard]] virtual std::vector<std::uint32_t> ConsoleHostsToSpare() = 0;
};
