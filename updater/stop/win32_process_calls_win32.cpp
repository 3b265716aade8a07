#include "win32_process_calls.h"

#include <windows.h>

#include "console_host.h"
#include "process_snapshot.h"

namespace {

// NOLINTNEXTLINE(performance-no-int-to-ptr): the portable seam carries handles as integers
HANDLE AsHandle(ProcessHandle process) { return reinterpret_cast<HANDLE>(process); }

}  // namespace

std::optional<std::vector<ProcessEntry>> Win32ProcessCalls::ListProcesses() { return ReadProcessSnapshot(); }

namespace {

CallResult<ProcessHandle> OpenProcessWith(DWORD access, std::uint32_t processId) {
  const HANDLE process = OpenProcess(access, FALSE, processId);
  if (!process) return {std::nullopt, GetLastError()};
  return {reinterpret_cast<ProcessHandle>(process)};
}

}  // namespace

CallResult<ProcessHandle> Win32ProcessCalls::OpenToQuery(std::uint32_t processId) {
  return OpenProcessWith(PROCESS_QUERY_LIMITED_INFORMATION, processId);
}

CallResult<ProcessHandle> Win32ProcessCalls::Open(std::uint32_t processId) {
  return OpenProcessWith(PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, processId);
}

CallResult<std::uint64_t> Win32ProcessCalls::CreationTime(ProcessHandle process) {
  const std::optional<std::uint64_t> created = ProcessCreationTime(AsHandle(process));
  if (!created) return {std::nullopt, GetLastError()};
  return {*created};
}

std::optional<std::uint32_t> Win32ProcessCalls::Terminate(ProcessHandle process, std::uint32_t exitCode) {
  if (!TerminateProcess(AsHandle(process), exitCode)) return GetLastError();
  return std::nullopt;
}

WaitResult Win32ProcessCalls::Wait(ProcessHandle process, std::chrono::milliseconds timeout) {
  switch (WaitForSingleObject(AsHandle(process), static_cast<DWORD>(timeout.count()))) {
    case WAIT_OBJECT_0:
      return {WaitEnd::Gone};
    case WAIT_TIMEOUT:
      return {WaitEnd::TimedOut};
    default:
      return {WaitEnd::Failed, GetLastError()};
  }
}

void Win32ProcessCalls::Close(ProcessHandle process) { CloseHandle(AsHandle(process)); }

std::chrono::milliseconds Win32ProcessCalls::Now() { return std::chrono::milliseconds(GetTickCount64()); }

void Win32ProcessCalls::Sleep(std::chrono::milliseconds duration) { ::Sleep(static_cast<DWORD>(duration.count())); }

std::uint32_t Win32ProcessCalls::CurrentProcessId() { return GetCurrentProcessId(); }

std::vector<std::uint32_t> Win32ProcessCalls::ConsoleHostsToSpare() { return ::ConsoleHostsToSpare(); }
