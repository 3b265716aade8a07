/*
 * Answers the process table's calls with Win32 functions and gives the table one shared instance
 * to make them through. Handles cross the seam as integers and are cast back here; a failed open,
 * time query, terminate or wait carries the GetLastError code, taken right after the call that
 * failed.
 */
#include "toolhelp_process_table.h"

#include <windows.h>

#include "console_host.h"
#include "process_snapshot.h"

namespace {

// NOLINTNEXTLINE(performance-no-int-to-ptr): the portable seam carries handles as integers
HANDLE AsHandle(ProcessHandle process) { return reinterpret_cast<HANDLE>(process); }

class Win32ProcessCalls final : public ProcessCalls {
 public:
  std::optional<std::vector<ProcessEntry>> ListProcesses() override { return ReadProcessSnapshot(); }

  CallResult<ProcessHandle> Open(std::uint32_t processId) override {
    // Ending, waiting and reading the creation time each need their own right; the open is refused
    // unless all three are granted.
    const HANDLE process =
        OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return {std::nullopt, GetLastError()};
    return {reinterpret_cast<ProcessHandle>(process)};
  }

  CallResult<std::uint64_t> CreationTime(ProcessHandle process) override {
    const std::optional<std::uint64_t> created = ProcessCreationTime(AsHandle(process));
    if (!created) return {std::nullopt, GetLastError()};
    return {*created};
  }

  // Empty means the request was accepted, not that the process is gone: only Wait shows that.
  std::optional<std::uint32_t> Terminate(ProcessHandle process, std::uint32_t exitCode) override {
    if (!TerminateProcess(AsHandle(process), exitCode)) return GetLastError();
    return std::nullopt;
  }

  WaitResult Wait(ProcessHandle process, std::chrono::milliseconds timeout) override {
    switch (WaitForSingleObject(AsHandle(process), static_cast<DWORD>(timeout.count()))) {
      case WAIT_OBJECT_0:
        return {WaitEnd::Gone};
      case WAIT_TIMEOUT:
        return {WaitEnd::TimedOut};
      default:
        return {WaitEnd::Failed, GetLastError()};
    }
  }

  void Close(ProcessHandle process) override { CloseHandle(AsHandle(process)); }

  std::chrono::milliseconds Now() override { return std::chrono::milliseconds(GetTickCount64()); }
  void Sleep(std::chrono::milliseconds duration) override { ::Sleep(static_cast<DWORD>(duration.count())); }

  std::uint32_t CurrentProcessId() override { return GetCurrentProcessId(); }
  std::optional<std::uint32_t> ConsoleHostProcessId() override { return ::ConsoleHostProcessId(); }
};

// It holds no state, so every table can share it.
Win32ProcessCalls g_calls;

}  // namespace

// The base keeps a reference, not a copy, so the calls must outlive the table: g_calls has static
// lifetime.
ToolhelpProcessTable::ToolhelpProcessTable() : SystemProcessTable(g_calls) {}
