#pragma once

#include <optional>
#include <string>
#include <vector>

// The job `startProgram` runs in, as a launcher's runtime puts its children in one.
enum class StartJob {
  None,
  KillOnCloseWithBreakaway,  // ends it with the launcher unless it breaks away (libuv's, less its silent breakaway)
  NoLimits,
};

// What one stand-in process does: start `children` helpers (each of which
// starts `grandchildren` helpers of its own), optionally start one more
// program, record its own identifier, then wait until it is killed, doing
// what a real launcher's processes do meanwhile.
struct LauncherOptions {
  int children = 2;
  int grandchildren = 1;
  std::wstring pidFile;         // empty: none; its own identifier is appended as a line
  std::wstring showFile;        // empty: none; how it was asked to show itself is written there
  std::wstring startProgram;    // empty: none
  std::wstring startArguments;  // appended to the quoted `startProgram` on its command line
  std::wstring startIn;         // working directory of `startProgram`; empty: this one's
  // Started without a console of its own, as DETACHED_PROCESS starts it;
  // otherwise it gets this process's console, or a new one when there is none,
  // as a window program's child does.
  bool startDetached = false;
  StartJob startJob = StartJob::None;
  // Starts a helper again whenever one of its own ends, as a launcher restarts
  // a crashed GPU or crash-reporter process.
  bool restartHelpers = false;
  // Every this many milliseconds, starts one more helper of its own (0: never).
  int spawnEveryMs = 0;
  // What its helpers take as `spawnEveryMs`.
  int helperSpawnEveryMs = 0;
};

// The arguments of a Windows command line, split as the shell splits them,
// without the program name that leads it.
[[nodiscard]] std::vector<std::wstring> ArgumentsOf(const std::wstring& commandLine);

// Reads "--children N --grandchildren N --pid-file PATH --show-file PATH --start PROGRAM
// --start-arguments TEXT --start-in DIR --start-detached 0|1 --start-job 0|1|2 (none,
// kill-on-close with breakaway, no limits)
// --restart-helpers 0|1 --spawn-every-ms N --helper-spawn-every-ms N", all
// optional. nullopt on anything else.
[[nodiscard]] std::optional<LauncherOptions> ParseLauncherOptions(const std::vector<std::wstring>& arguments);
