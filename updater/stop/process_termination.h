#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "process_table.h"

// A process the stop set out to end and could not (not ours to end, say,
// or running elevated), with the call that refused and its code.
struct NotEnded {
  std::uint32_t processId = 0;
  SystemCode error = kErrorSuccess;
  std::string_view call;

  friend bool operator==(const NotEnded&, const NotEnded&) = default;
};

// What the stop could not do, for the log: otherwise a launcher that could
// not be ended shows only as an archive that cannot be replaced.
struct StopReport {
  // Each process once, with its last refusal, in the order first refused.
  std::vector<NotEnded> notEnded;
  SystemCode waitError = kErrorSuccess;  // the code of the last wait that failed, if one did
  SystemCode listError = kErrorSuccess;  // the code of the list that could not be taken, which ended the stop

  friend bool operator==(const StopReport&, const StopReport&) = default;
};

// Terminates every process tree whose root has this image name (compared
// without regard to case), and the trees of helpers those processes started
// while they were being stopped; never a process the table says to spare,
// nor one listed still being created (a later pass ends it once it is whole).
// It always ends: at most 10 passes, each over one snapshot of its own and
// with one bounded wait for what it terminated, and at most two pauses after
// each pass but the last. Every ended process stays held until it returns.
StopReport StopProcessTrees(ProcessTable& table, const std::wstring& imageName);
