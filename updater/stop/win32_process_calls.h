#pragma once

#include "process_calls.h"

// The process calls on Windows, a line or two each. It holds no state.
class Win32ProcessCalls final : public ProcessCalls {
 public:
  std::optional<std::vector<ProcessEntry>> ListProcesses() override;
  CallResult<ProcessHandle> OpenToQuery(std::uint32_t processId) override;
  CallResult<ProcessHandle> Open(std::uint32_t processId) override;
  CallResult<std::uint64_t> CreationTime(ProcessHandle process) override;
  std::optional<std::uint32_t> Terminate(ProcessHandle process, std::uint32_t exitCode) override;
  WaitResult Wait(ProcessHandle process, std::chrono::milliseconds timeout) override;
  void Close(ProcessHandle process) override;
  std::chrono::milliseconds Now() override;
  void Sleep(std::chrono::milliseconds duration) override;
  std::uint32_t CurrentProcessId() override;
  std::vector<std::uint32_t> ConsoleHostsToSpare() override;
};
