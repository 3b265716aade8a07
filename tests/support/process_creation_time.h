#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

// The creation time of the process that carries `processId` now, as
// ProcessCreationTime of its handle gives it; nullopt when it cannot be
// opened or queried. By the time it is read, the identifier may be another
// process's.
[[nodiscard]] std::optional<std::uint64_t> ProcessCreationTime(DWORD processId);
