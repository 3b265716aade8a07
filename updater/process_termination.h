#pragma once

#include <string>

#include "process_table.h"

// Terminates every process tree whose root has this image name (compared
// without regard to case), and the trees of helpers those processes started
// while they were being stopped; never a process the table says to spare.
// At most 10 passes, each over one snapshot of its own, so it always ends.
void KillProcess(ProcessTable& table, const std::wstring& imageName);
