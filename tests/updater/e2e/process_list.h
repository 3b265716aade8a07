#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

// One entry of the system's process list, as Toolhelp reports it.
struct RunningProcess {
  DWORD id = 0;
  DWORD parentId = 0;
  std::wstring imageName;
};

[[nodiscard]] std::vector<RunningProcess> ListProcesses();

// Children, grandchildren and so on of `rootId`, parents before their children.
[[nodiscard]] std::vector<RunningProcess> DescendantsOf(const std::vector<RunningProcess>& processes, DWORD rootId);

// Full path of the process's executable; empty when it cannot be read.
[[nodiscard]] std::filesystem::path ExecutableOf(DWORD processId);

// Ends the process and its descendants, also those it is starting meanwhile,
// for processes the test did not start itself (the relaunched launcher).
void EndProcessTree(DWORD rootId);
