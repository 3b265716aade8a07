#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "process_handle.h"
#include "process_list.h"

struct TreeMember {
  ProcessEntry entry;
  Process process;
};

// A stand-in process with the descendants it started, each opened while it
// still ran, so the test can tell how and when every one of them ended.
struct ProcessTree {
  Process root;
  std::vector<TreeMember> descendants;
};

// Starts `program` and waits until `descendantCount` descendants run under
// it. nullopt (and nothing left running) when that does not happen in time.
// The default deadline is sized for a loaded machine: with both cores busy a
// tree of 40 processes took longer than 10 s to start under Wine.
[[nodiscard]] std::optional<ProcessTree> StartProcessTree(const std::filesystem::path& program,
                                                          const std::wstring& arguments, std::size_t descendantCount,
                                                          const std::filesystem::path& workingFolder,
                                                          std::chrono::milliseconds timeout = std::chrono::seconds(30));

// Processes now running the executable at `program` (compared as files).
[[nodiscard]] std::vector<DWORD> RunningCopiesOf(const std::filesystem::path& program);
