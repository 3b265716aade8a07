#pragma once

#include <optional>
#include <string>
#include <vector>

// What one stand-in process does: start `children` helpers (each of which
// starts `grandchildren` helpers of its own), optionally start one more
// program, record its own identifier, then wait until it is killed.
struct LauncherOptions {
  int children = 2;
  int grandchildren = 1;
  std::wstring pidFile;       // empty: none; its own identifier is appended as a line
  std::wstring startProgram;  // empty: none
  std::wstring startIn;       // working directory of `startProgram`; empty: this one's
};

// The arguments of a Windows command line, split as the shell splits them,
// without the program name that leads it.
[[nodiscard]] std::vector<std::wstring> ArgumentsOf(const std::wstring& commandLine);

// Reads "--children N --grandchildren N --pid-file PATH --start PROGRAM
// --start-in DIR", all optional. nullopt on anything else.
[[nodiscard]] std::optional<LauncherOptions> ParseLauncherOptions(const std::vector<std::wstring>& arguments);
