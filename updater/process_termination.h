#pragma once

#include <cstdint>
#include <string>

#include "process_table.h"

// Whether a process with this image name (compared without regard to case) runs.
[[nodiscard]] bool IsProcessRunning(ProcessTable& table, const std::wstring& imageName);

// Terminates the process and every descendant, descendants first. The
// updater's own process is never terminated.
void KillProcessTree(ProcessTable& table, std::uint32_t processId);

// Terminates every process tree whose root has this image name, in up to
// 10 passes for processes that come back.
void KillProcess(ProcessTable& table, const std::wstring& imageName);
