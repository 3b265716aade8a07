/*
 * Declares the Windows side of the process calls: those that can fail return a system code and
 * pass their result through a reference parameter. A handle from either open stays the caller's
 * until it is given to Close.
 */
#pragma once

#include "process_calls.h"

// The process calls on Windows, a line or two each. It holds no state.
class Win32ProcessCalls final : public ProcessCalls {
 public:
  SystemCode ListProcesses(std::vector<ProcessEntry>& processes) override;
  SystemCode OpenToQuery(std::uint32_t processId, ProcessHandle& process) override;
  SystemCode Open(std::uint32_t processId, ProcessHandle& process) override;
  SystemCode CreationTime(ProcessHandle process, std::uint64_t& created) override;
  SystemCode Terminate(ProcessHandle process, std::uint32_t exitCode) override;
  // Read gone only on kErrorSuccess: a wait that times out also succeeds, with gone false.
  SystemCode Wait(ProcessHandle process, std::chrono::milliseconds timeout, bool& gone) override;
  void Close(ProcessHandle process) override;
  std::chrono::milliseconds Now() override;
  void Sleep(std::chrono::milliseconds duration) override;
  std::uint32_t CurrentProcessId() override;
  std::vector<std::uint32_t> ConsoleHostsToSpare() override;
};
