#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "process_entry.h"

// Every process of one Toolhelp snapshot, in the system's order, without
// creation times; nullopt when no snapshot can be taken, and GetLastError
// says why. A creation time read later by identifier may be another
// process's: that identifier's process may have ended since, and the system
// may have given its identifier to another.
[[nodiscard]] std::optional<std::vector<ProcessEntry>> ReadProcessSnapshot();

// In 100 ns ticks of the time of day when the process was created: moved by
// no later change of the clock, so a time stepped back since makes it look
// later than now. On nullopt, GetLastError says why.
[[nodiscard]] std::optional<std::uint64_t> ProcessCreationTime(HANDLE process);

// The creation time of the process that carries `processId` now; nullopt
// when it cannot be opened or queried. By the time it is read, the
// identifier may be another process's: fit only where a wrong answer errs
// towards sparing a process.
[[nodiscard]] std::optional<std::uint64_t> ProcessCreationTime(DWORD processId);
