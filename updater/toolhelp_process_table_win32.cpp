#include <windows.h>
#include <tlhelp32.h>

#include "process_termination.h"
#include "toolhelp_process_table.h"
#include "unique_handle.h"

static_assert(sizeof(PROCESSENTRY32W) == 568, "Process32FirstW expects the 64-bit record size");

std::optional<std::vector<ProcessEntry>> ToolhelpProcessTable::TakeSnapshot() {
  const UniqueFileHandle snapshot{CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)};
  if (!snapshot) return std::nullopt;

  std::vector<ProcessEntry> entries;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL read = Process32FirstW(snapshot.Get(), &entry); read; read = Process32NextW(snapshot.Get(), &entry)) {
    entries.push_back({entry.th32ProcessID, entry.th32ParentProcessID, entry.szExeFile});
  }
  return entries;
}

std::optional<std::uint64_t> ToolhelpProcessTable::CreationTime(std::uint32_t processId) {
  const UniqueProcessHandle process{OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId)};
  if (!process) return std::nullopt;
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(process.Get(), &created, &exited, &kernel, &user)) return std::nullopt;
  return (std::uint64_t{created.dwHighDateTime} << 32) | created.dwLowDateTime;
}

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
