#pragma once

#include <windows.h>

#include <filesystem>
#include <vector>

#include "process_entry.h"

// The system's process list with the creation times read right after it
// (the tests' clock is never set back), but for processes still being
// created; empty when no snapshot can be taken.
[[nodiscard]] std::vector<ProcessEntry> ListProcesses();

// Children, grandchildren and so on of `rootId`, parents before their
// children; not those still being created.
[[nodiscard]] std::vector<ProcessEntry> DescendantsOf(const std::vector<ProcessEntry>& processes, DWORD rootId);

// Full path of the process's executable; empty when it cannot be read.
[[nodiscard]] std::filesystem::path ExecutableOf(DWORD processId);

// Ends the process and its descendants, also those it is starting meanwhile,
// for processes the test did not start itself (the relaunched launcher).
void EndProcessTree(DWORD rootId);
