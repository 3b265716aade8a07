/*
 * Finds the processes to spare because they may host this process's console. The kernel is asked
 * first, and a host it names is the whole answer. Otherwise HostsThatMayBeOwn chooses from the
 * console window's owner and the listed conhost.exe processes, by parent and creation time.
 */
#include "console_host.h"

#include <windows.h>

#include "console_host_answer.h"
#include "image_name.h"
#include "process_snapshot.h"

namespace {

// Since Windows 8 the kernel names a process's console host through this
// information class, which the SDK headers leave out.
constexpr ULONG kProcessConsoleHostProcess = 49;
constexpr LONG kStatusProcedureNotFound = static_cast<LONG>(0xC000007A);
using QueryInformationProcess = LONG(WINAPI*)(HANDLE, ULONG, void*, ULONG, ULONG*);

KernelConsoleHostAnswer AskTheKernel() {
  const FARPROC found = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess");
  // The negative status makes HostNamedByKernel give nullopt, which leads to the fallback.
  if (!found) return {kStatusProcedureNotFound};
  // The step through void (*)() avoids compiler warnings about casting between unlike function
  // types.
  const auto query = reinterpret_cast<QueryInformationProcess>(reinterpret_cast<void (*)()>(found));
  ULONG_PTR host = 0;
  const LONG status = query(GetCurrentProcess(), kProcessConsoleHostProcess, &host, sizeof(host), nullptr);
  return {status, host};
}

DWORD ConsoleWindowOwner() {
  const HWND window = GetConsoleWindow();
  // Stays 0 without a console window, which HostsThatMayBeOwn takes as no owner.
  DWORD owner = 0;
  if (window) GetWindowThreadProcessId(window, &owner);
  return owner;
}

std::vector<ConsoleHostCandidate> ListedConsoleHosts() {
  std::vector<ConsoleHostCandidate> hosts;
  const auto processes = ReadProcessSnapshot();
  // Without a snapshot, the window's owner is the only candidate left.
  if (!processes) return hosts;
  for (const ProcessEntry& process : *processes) {
    if (SameImageName(process.imageName, L"conhost.exe")) {
      hosts.push_back({process.processId, process.parentProcessId, ProcessCreationTime(process.processId)});
    }
  }
  return hosts;
}

}  // namespace

std::vector<std::uint32_t> ConsoleHostsToSpare() {
  if (const auto host = HostNamedByKernel(AskTheKernel())) return {*host};
  return HostsThatMayBeOwn(GetCurrentProcessId(), ConsoleWindowOwner(), ProcessCreationTime(GetCurrentProcess()),
                           ListedConsoleHosts());
}
