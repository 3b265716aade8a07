#include "console_host.h"

#include <windows.h>

#include "console_host_answer.h"

namespace {

// Since Windows 8 the kernel names a process's console host through this
// information class, which the SDK headers leave out.
constexpr ULONG kProcessConsoleHostProcess = 49;
constexpr LONG kStatusProcedureNotFound = static_cast<LONG>(0xC000007A);
using QueryInformationProcess = LONG(WINAPI*)(HANDLE, ULONG, void*, ULONG, ULONG*);

KernelConsoleHostAnswer AskTheKernel() {
  const FARPROC found = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess");
  if (!found) return {kStatusProcedureNotFound};
  const auto query = reinterpret_cast<QueryInformationProcess>(reinterpret_cast<void (*)()>(found));
  ULONG_PTR host = 0;
  const LONG status = query(GetCurrentProcess(), kProcessConsoleHostProcess, &host, sizeof(host), nullptr);
  return {status, host};
}

DWORD ConsoleWindowOwner() {
  const HWND window = GetConsoleWindow();
  DWORD owner = 0;
  if (window) GetWindowThreadProcessId(window, &owner);
  return owner;
}

}  // namespace

std::optional<std::uint32_t> ConsoleHostProcessId() {
  return ConsoleHostFromAnswers(AskTheKernel(), ConsoleWindowOwner());
}
