#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "process_entry.h"

// Every process of one Toolhelp snapshot, in the system's order, with the
// creation times read right after it; nullopt when no snapshot can be taken.
[[nodiscard]] std::optional<std::vector<ProcessEntry>> ReadProcessSnapshot();

// In 100 ns ticks; nullopt when the process cannot be opened or queried.
[[nodiscard]] std::optional<std::uint64_t> ProcessCreationTime(DWORD processId);
// The same of an open process; on nullopt, GetLastError says why.
[[nodiscard]] std::optional<std::uint64_t> ProcessCreationTime(HANDLE process);
