#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "process_entry.h"

// Every process of one Toolhelp snapshot, in the system's order, with the
// creation times read right after it; nullopt when no snapshot can be taken.
[[nodiscard]] std::optional<std::vector<ProcessEntry>> ReadProcessSnapshot();

// A FILETIME as one number of 100 ns ticks.
[[nodiscard]] std::uint64_t FileTimeTicks(const FILETIME& time);

// In 100 ns ticks; nullopt when the process cannot be opened or queried.
[[nodiscard]] std::optional<std::uint64_t> ProcessCreationTime(DWORD processId);
[[nodiscard]] std::optional<std::uint64_t> ProcessCreationTime(HANDLE process);
