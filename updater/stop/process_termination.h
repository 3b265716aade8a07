#pragma once

#include <string>

#include "process_table.h"

// Terminates every process tree whose root has this image name (compared
// without regard to case), and the trees of helpers those processes started
// while they were being stopped; never a process the table says to spare.
// It always ends: at most 10 passes, each over one snapshot of its own and
// with one bounded wait for what it terminated, and at most two pauses after
// each pass but the last. Every ended process stays held until it returns.
void StopProcessTrees(ProcessTable& table, const std::wstring& imageName);
