/*
 * Lists processes from a Toolhelp snapshot and reads creation times through process handles, with
 * nullopt for failure.
 */
#include "process_snapshot.h"

#include <tlhelp32.h>

#include "unique_handle.h"

// Holds in 64-bit builds only: with 4-byte pointers the heap field shrinks and padding goes,
// leaving 556 bytes.
static_assert(sizeof(PROCESSENTRY32W) == 568, "Process32FirstW expects the 64-bit record size");

std::optional<std::vector<ProcessEntry>> ReadProcessSnapshot() {
  const UniqueFileHandle snapshot{CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)};
  if (!snapshot) return std::nullopt;
  std::vector<ProcessEntry> entries;
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless dwSize is set beforehand.
  entry.dwSize = sizeof(entry);
  for (BOOL read = Process32FirstW(snapshot.Get(), &entry); read; read = Process32NextW(snapshot.Get(), &entry)) {
    entries.push_back({entry.th32ProcessID, entry.th32ParentProcessID, entry.szExeFile, std::nullopt});
  }
  return entries;
}

std::optional<std::uint64_t> ProcessCreationTime(HANDLE process) {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return std::nullopt;
  // FILETIME comes as two 32-bit halves; the high one is widened before shifting.
  return (std::uint64_t{created.dwHighDateTime} << 32) | created.dwLowDateTime;
}

std::optional<std::uint64_t> ProcessCreationTime(DWORD processId) {
  const UniqueProcessHandle process{OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId)};
  if (!process) return std::nullopt;
  return ProcessCreationTime(process.Get());
}
