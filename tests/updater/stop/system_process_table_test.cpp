// The process table's decisions over recorded system calls: what it opens,
// ends, waits for and holds, and what it makes of a refused call.
#include "system_process_table.h"

#include <gtest/gtest.h>

#include "process_termination.h"
#include "recording_process_calls.h"

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using Process = RecordingProcessCalls::Process;

constexpr std::uint32_t kAccessDenied = 5;
constexpr std::uint32_t kInvalidHandle = 6;

ProcessEntry Listed(const Process& process) {
  return {process.id, process.parentId, process.imageName, process.created};
}

// The calls made since `from`.
Lines CallsSince(const RecordingProcessCalls& calls, std::size_t from) {
  return {calls.calls.begin() + static_cast<std::ptrdiff_t>(from), calls.calls.end()};
}

TEST(SystemProcessTable, TerminatesOnlyTheListedProcessAndHoldsOnlyWhatEnded) {
  struct Case {
    const char* name;
    Process process;
    std::optional<std::uint64_t> listedCreated;
    TerminationResult result;
    std::uint32_t error;
    Lines calls;
    Lines closedAtRelease;
  };
  const Lines terminated{"open 100", "time 100", "terminate 100 with 1"};
  const Lines refused{"open 100", "time 100", "terminate 100 with 1", "wait 100 for 0 ms"};
  const auto then = [](Lines lines, const char* line) {
    lines.push_back(line);
    return lines;
  };
  const Case cases[] = {
      {"its creation time matches",
       {.id = 100, .created = 50},
       50,
       TerminationResult::Terminated,
       0,
       terminated,
       {"close 100"}},
      {"another process has its identifier",
       {.id = 100, .created = 50},
       49,
       TerminationResult::NotTheSame,
       0,
       {"open 100", "time 100", "close 100"},
       {}},
      {"listed without a creation time",
       {.id = 100, .created = 50},
       std::nullopt,
       TerminationResult::NotTheSame,
       0,
       {"open 100", "close 100"},
       {}},
      {"its creation time cannot be read",
       {.id = 100, .created = 50, .timeError = kAccessDenied},
       50,
       TerminationResult::NotTheSame,
       kAccessDenied,
       {"open 100", "time 100", "close 100"},
       {}},
      {"it cannot be opened",
       {.id = 100, .created = 50, .openError = kAccessDenied},
       50,
       TerminationResult::Unreachable,
       kAccessDenied,
       {"open 100"},
       {}},
      {"terminate refused, still running",
       {.id = 100, .created = 50, .terminateError = kAccessDenied},
       50,
       TerminationResult::Unreachable,
       kAccessDenied,
       then(refused, "close 100"),
       {}},
      {"terminate refused, already gone",
       {.id = 100, .created = 50, .terminateError = kAccessDenied, .goneAt = 0ms},
       50,
       TerminationResult::AlreadyExited,
       kAccessDenied,
       refused,
       {"close 100"}},
      {"terminate refused, and the wait fails",
       {.id = 100, .created = 50, .terminateError = kAccessDenied, .waitError = kInvalidHandle},
       50,
       TerminationResult::Unreachable,
       kAccessDenied,
       then(refused, "close 100"),
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingProcessCalls calls({c.process});
    SystemProcessTable table(calls);
    ProcessEntry listed = Listed(c.process);
    listed.created = c.listedCreated;

    const TerminationOutcome outcome = table.Terminate(listed);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_EQ(calls.calls, c.calls);

    const std::size_t beforeRelease = calls.calls.size();
    table.ReleaseEnded();
    EXPECT_EQ(CallsSince(calls, beforeRelease), c.closedAtRelease);
    EXPECT_EQ(calls.OpenHandles(), 0u);
  }
}

// One deadline for each wait, shared by the processes it waits for; one not
// gone when it passes is waited for again by the next wait.
TEST(SystemProcessTable, AwaitsTheTerminatedProcessesForTwoSecondsInAll) {
  struct Wait {
    std::size_t stillExiting;
    std::uint32_t error;
    Lines calls;
  };
  struct Case {
    const char* name;
    Process first;
    Wait firstWait;
    Wait secondWait;
  };
  const Process second{.id = 101, .created = 60};
  const Case cases[] = {
      {"both gone at once",
       {.id = 100, .created = 50},
       {0, 0, {"wait 100 for 2000 ms", "wait 101 for 2000 ms"}},
       {0, 0, {}}},
      {"one gone within the wait",
       {.id = 100, .created = 50, .exitTakes = 1500ms},
       {0, 0, {"wait 100 for 2000 ms", "wait 101 for 500 ms"}},
       {0, 0, {}}},
      {"one still exiting when the wait ends",
       {.id = 100, .created = 50, .exitTakes = 3000ms},
       {1, 0, {"wait 100 for 2000 ms", "wait 101 for 0 ms"}},
       {0, 0, {"wait 100 for 2000 ms"}}},
      {"one never gone",
       {.id = 100, .created = 50, .exitTakes = RecordingProcessCalls::kNever},
       {1, 0, {"wait 100 for 2000 ms", "wait 101 for 0 ms"}},
       {1, 0, {"wait 100 for 2000 ms"}}},
      {"the wait for one fails",
       {.id = 100, .created = 50, .waitError = kInvalidHandle},
       {1, kInvalidHandle, {"wait 100 for 2000 ms", "wait 101 for 2000 ms"}},
       {1, kInvalidHandle, {"wait 100 for 2000 ms"}}},
      {"one already gone before it was terminated",
       {.id = 100, .created = 50, .terminateError = kAccessDenied, .goneAt = 0ms},
       {0, 0, {"wait 101 for 2000 ms"}},
       {0, 0, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingProcessCalls calls({c.first, second});
    SystemProcessTable table(calls);
    (void)table.Terminate(Listed(c.first));
    (void)table.Terminate(Listed(second));

    for (const Wait* expected : {&c.firstWait, &c.secondWait}) {
      const std::size_t before = calls.calls.size();
      const AwaitOutcome outcome = table.AwaitTerminated();
      EXPECT_EQ(outcome.stillExiting, expected->stillExiting);
      EXPECT_EQ(outcome.error, expected->error);
      EXPECT_EQ(CallsSince(calls, before), expected->calls);
    }
    table.ReleaseEnded();
    EXPECT_EQ(calls.OpenHandles(), 0u);
  }
}

// While a process it ended is held, the system gives its identifier to no
// other: the stop lets them go only after its last look.
TEST(SystemProcessTable, StopHoldsEveryEndedProcessUntilItReturns) {
  RecordingProcessCalls calls({{.id = 4, .parentId = 0, .imageName = L"explorer.exe", .created = 1},
                               {.id = 100, .parentId = 4, .imageName = L"ZARVEN_LAUNCHER.exe", .created = 10},
                               {.id = 101, .parentId = 100, .imageName = L"renderer.exe", .created = 20}});
  SystemProcessTable table(calls);

  StopProcessTrees(table, L"ZARVEN_LAUNCHER.exe");

  EXPECT_EQ(calls.calls, (Lines{"list", "open 101", "time 101", "terminate 101 with 1", "open 100", "time 100",
                                "terminate 100 with 1", "wait 101 for 2000 ms", "wait 100 for 2000 ms", "list",
                                "sleep 500 ms", "list", "close 101", "close 100"}));
  EXPECT_EQ(calls.OpenHandles(), 0u);
}

TEST(SystemProcessTable, SparesTheRunItself) {
  RecordingProcessCalls calls({});
  SystemProcessTable table(calls);
  EXPECT_EQ(table.ProcessesToSpare(), (std::vector<std::uint32_t>{1}));
}

}  // namespace
