#include <windows.h>

#include "process_snapshot.h"
#include "process_termination.h"
#include "toolhelp_process_table.h"
#include "unique_handle.h"

std::optional<std::vector<ProcessEntry>> ToolhelpProcessTable::TakeSnapshot() { return ReadProcessSnapshot(); }

void ToolhelpProcessTable::Terminate(std::uint32_t processId) {
  const UniqueProcessHandle process{OpenProcess(PROCESS_TERMINATE, FALSE, processId)};
  if (process) TerminateProcess(process.Get(), 1);
}

std::uint32_t ToolhelpProcessTable::CurrentProcessId() { return GetCurrentProcessId(); }

void ToolhelpProcessTable::Pause(std::chrono::milliseconds duration) { Sleep(static_cast<DWORD>(duration.count())); }

void KillProcess(const std::wstring& imageName) {
  ToolhelpProcessTable table;
  KillProcess(table, imageName);
}
