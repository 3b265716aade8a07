#pragma once

#include <cstdint>
#include <string>

#include "process_table.h"

// Whether a process with this image name (compared without regard to case)
// runs; false when no snapshot can be taken.
[[nodiscard]] bool IsProcessRunning(ProcessTable& table, const std::wstring& imageName);

// Terminates the process and every descendant, descendants first. The
// updater's own process is never terminated.
void KillProcessTree(ProcessTable& table, std::uint32_t processId);

// Terminates every process tree whose root has this image name, and the
// trees of helpers those processes started while they were being stopped.
// At most 10 passes, each over one snapshot of its own, so it always ends.
void KillProcess(ProcessTable& table, const std::wstring& imageName);
