/*
 * Looks up a process by identifier, holding its handle just long enough to read the creation time.
 */
#include "process_creation_time.h"

#include "process_snapshot.h"
#include "unique_handle.h"

std::optional<std::uint64_t> ProcessCreationTime(DWORD processId) {
  const UniqueProcessHandle process{OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId)};
  if (!process) return std::nullopt;
  return ProcessCreationTime(process.Get());
}
