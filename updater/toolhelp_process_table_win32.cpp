#include "toolhelp_process_table.h"

#include <windows.h>

#include "process_snapshot.h"
#include "process_termination.h"
#include "unique_handle.h"

namespace {

constexpr DWORD kTerminationWaitMs = 2000;

}  // namespace

std::optional<std::vector<ProcessEntry>> ToolhelpProcessTable::TakeSnapshot() { return ReadProcessSnapshot(); }

void ToolhelpProcessTable::Terminate(std::uint32_t processId) {
  UniqueProcessHandle process{OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId)};
  if (process && TerminateProcess(process.Get(), 1)) terminated_.push_back(std::move(process));
}

void ToolhelpProcessTable::AwaitTerminated() {
  const ULONGLONG deadline = GetTickCount64() + kTerminationWaitMs;
  for (const UniqueProcessHandle& process : terminated_) {
    const ULONGLONG now = GetTickCount64();
    WaitForSingleObject(process.Get(), now < deadline ? static_cast<DWORD>(deadline - now) : 0);
  }
  terminated_.clear();
}

std::uint32_t ToolhelpProcessTable::CurrentProcessId() { return GetCurrentProcessId(); }

void ToolhelpProcessTable::Pause(std::chrono::milliseconds duration) { Sleep(static_cast<DWORD>(duration.count())); }

void KillProcess(const std::wstring& imageName) {
  ToolhelpProcessTable table;
  KillProcess(table, imageName);
}
