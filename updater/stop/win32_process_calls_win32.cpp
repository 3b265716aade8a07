/*
 * Turns each process call into its Windows request, and a failure into the system's code, read at
 * once before another call can replace it. Out parameters are written only on success, so a
 * caller's starting value survives a failure. A handle comes from one of two opens, which differ
 * in the rights they ask for, and serves the later calls until Close.
 */
#include "win32_process_calls.h"

#include <windows.h>

#include <utility>

#include "console_host.h"
#include "last_system_code.h"
#include "process_snapshot.h"

namespace {

// NOLINTNEXTLINE(performance-no-int-to-ptr): the portable seam carries handles as integers
HANDLE AsHandle(ProcessHandle process) { return reinterpret_cast<HANDLE>(process); }

}  // namespace

SystemCode Win32ProcessCalls::ListProcesses(std::vector<ProcessEntry>& processes) {
  std::optional<std::vector<ProcessEntry>> snapshot = ReadProcessSnapshot();
  if (!snapshot) return LastSystemCode();
  processes = std::move(*snapshot);
  return kErrorSuccess;
}

namespace {

SystemCode OpenProcessWith(DWORD access, std::uint32_t processId, ProcessHandle& process) {
  const HANDLE opened = OpenProcess(access, FALSE, processId);
  if (!opened) return LastSystemCode();
  process = reinterpret_cast<ProcessHandle>(opened);
  return kErrorSuccess;
}

}  // namespace

// Asks only for what reading the creation time needs, so a process that refuses to be ended may
// still be held open.
SystemCode Win32ProcessCalls::OpenToQuery(std::uint32_t processId, ProcessHandle& process) {
  return OpenProcessWith(PROCESS_QUERY_LIMITED_INFORMATION, processId, process);
}

// A handle from OpenToQuery can neither end a process nor wait for it, so ending one takes this
// second open.
SystemCode Win32ProcessCalls::Open(std::uint32_t processId, ProcessHandle& process) {
  return OpenProcessWith(PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, processId, process);
}

SystemCode Win32ProcessCalls::CreationTime(ProcessHandle process, std::uint64_t& created) {
  const std::optional<std::uint64_t> time = ProcessCreationTime(AsHandle(process));
  if (!time) return LastSystemCode();
  created = *time;
  return kErrorSuccess;
}

// Success means the end was requested: TerminateProcess returns before the process is gone, so its
// end must be waited for.
SystemCode Win32ProcessCalls::Terminate(ProcessHandle process, std::uint32_t exitCode) {
  return TerminateProcess(AsHandle(process), exitCode) ? kErrorSuccess : LastSystemCode();
}

SystemCode Win32ProcessCalls::Wait(ProcessHandle process, std::chrono::milliseconds timeout, bool& gone) {
  // A process handle is signaled once the process has ended. With a timeout of 0 this only tests:
  // gone is true if it had already exited, false if it still runs.
  switch (WaitForSingleObject(AsHandle(process), static_cast<DWORD>(timeout.count()))) {
    case WAIT_OBJECT_0:
      gone = true;
      return kErrorSuccess;
    case WAIT_TIMEOUT:
      gone = false;
      return kErrorSuccess;
    default:
      return LastSystemCode();
  }
}

void Win32ProcessCalls::Close(ProcessHandle process) { CloseHandle(AsHandle(process)); }

// Counts from system start, so setting the clock does not move a deadline: 5000 ms plus a wait of
// 2000 ms stays 7000 ms.
std::chrono::milliseconds Win32ProcessCalls::Now() { return std::chrono::milliseconds(GetTickCount64()); }

void Win32ProcessCalls::Sleep(std::chrono::milliseconds duration) { ::Sleep(static_cast<DWORD>(duration.count())); }

std::uint32_t Win32ProcessCalls::CurrentProcessId() { return GetCurrentProcessId(); }

std::vector<std::uint32_t> Win32ProcessCalls::ConsoleHostsToSpare() { return ::ConsoleHostsToSpare(); }
