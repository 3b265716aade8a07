#include "console_host.h"

namespace {

// Since Windows 8 the kernel names a process's console host through this
// information class, which the SDK headers leave out; the two low bits of
// the answer are flags.
constexpr ULONG kProcessConsoleHostProcess = 49;
using QueryInformationProcess = LONG(WINAPI*)(HANDLE, ULONG, void*, ULONG, ULONG*);

std::optional<DWORD> HostNamedByTheKernel() {
  const FARPROC found = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess");
  if (!found) return std::nullopt;
  const auto query = reinterpret_cast<QueryInformationProcess>(reinterpret_cast<void (*)()>(found));
  ULONG_PTR host = 0;
  if (query(GetCurrentProcess(), kProcessConsoleHostProcess, &host, sizeof(host), nullptr) < 0) return std::nullopt;
  host &= ~ULONG_PTR{3};
  if (host == 0) return std::nullopt;
  return static_cast<DWORD>(host);
}

// Where the kernel does not say, the console window's owner is the next
// best answer: the host itself where the system reports the window's real
// owner, the console's first process where it reports that one instead
// (Windows does), which is harmless to spare.
std::optional<DWORD> OwnerOfTheConsoleWindow() {
  const HWND window = GetConsoleWindow();
  if (!window) return std::nullopt;
  DWORD owner = 0;
  if (GetWindowThreadProcessId(window, &owner) == 0 || owner == 0) return std::nullopt;
  return owner;
}

}  // namespace

std::optional<DWORD> ConsoleHostProcessId() {
  if (const auto host = HostNamedByTheKernel()) return host;
  return OwnerOfTheConsoleWindow();
}
