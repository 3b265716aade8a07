// The process table's decisions over recorded system calls: what it opens,
// ends, waits for and holds, and what it makes of a refused call.
#include "system_process_table.h"

#include <gtest/gtest.h>

#include <functional>

#include "process_termination.h"
#include "recording_process_calls.h"
#include "system_code_text.h"

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using Process = RecordingProcessCalls::Process;

// Builds by hand the entry a snapshot would give for a process whose creation time can be read.
// The plain number becomes a filled optional, so a case whose time is unreadable has to use the
// entry from the snapshot itself.
ProcessEntry Listed(const Process& process) {
  return {process.id, process.parentId, process.imageName, process.created};
}

// The calls made since `from`.
Lines CallsSince(const RecordingProcessCalls& calls, std::size_t from) {
  // `from` is a count of calls taken earlier, not an iterator, because recording further calls may
  // reallocate the vector. It must not exceed the present size. When nothing was called since, the
  // result is empty.
  return {calls.calls.begin() + static_cast<std::ptrdiff_t>(from), calls.calls.end()};
}

// Terminate ends what the latest snapshot holds, through the handle held
// since the first listing, whatever a creation time says.
TEST(SystemProcessTable, TerminatesOnlyTheHeldProcessAndKeepsOnlyWhatEnded) {
  // One process and what the table should make of it. Fields a case leaves out keep defaults that
  // are themselves expectations: no readable creation time, no error, no calls during Terminate
  // and nothing to close at release.
  struct Case {
    const char* name;
    Process process;
    std::optional<std::uint64_t> listedCreated;
    TerminationResult result;
    SystemCode error = kErrorSuccess;
    std::string_view failedCall;
    Lines calls;
    Lines closedAtRelease;
    // The process is then missing from the first listing and present in the second, so the
    // snapshot shows it but holds no handle to it.
    bool startedAfterTheFirstListing = false;
    bool exitsAfterTheSnapshot = false;
  };
  const Lines terminated{"open 100", "terminate 100 with 1"};
  // After a refusal the table asks with a wait of 0 ms whether the process has already gone. That
  // answer separates AlreadyExited from Unreachable and takes no time from the clock.
  const Lines refused{"open 100", "terminate 100 with 1", "wait 100 for 0 ms"};
  // Two handles to the same process: the one the snapshot opened to query it and the one Terminate
  // opened to end it. Both stay open until release when the process was ended or had already gone.
  const Lines both{"close 100", "close 100"};
  // Takes the lines by value, so the shared `refused` stays unchanged. The added "close 100" is
  // the handle opened for ending, given back within Terminate when the process still runs or its
  // state cannot be learned.
  const auto then = [](Lines lines, const char* line) {
    lines.push_back(line);
    return lines;
  };
  // The expected calls cover Terminate alone, since the snapshot's own calls are cut off. Where a
  // process was never held there are none: the table answers from what it kept, including the
  // error of the failed hold, which it reports under the call name "open".
  const Case cases[] = {
      {.name = "held and listed again",
       .process = {.id = 100, .created = 50},
       .listedCreated = 50,
       .result = TerminationResult::Terminated,
       .calls = terminated,
       .closedAtRelease = both},
      {.name = "its creation time cannot be read",
       .process = {.id = 100, .created = 50, .timeError = kErrorAccessDenied},
       .listedCreated = std::nullopt,
       .result = TerminationResult::Terminated,
       .calls = terminated,
       .closedAtRelease = both},
      {.name = "started after the first listing",
       .process = {.id = 100, .created = 50},
       .result = TerminationResult::NotTheSame,
       .startedAfterTheFirstListing = true},
      {.name = "not ours even to query",
       .process = {.id = 100, .created = 50, .holdError = kErrorAccessDenied},
       .result = TerminationResult::Unreachable,
       .error = kErrorAccessDenied,
       .failedCall = "open"},
      {.name = "held, but not ours to end",
       .process = {.id = 100, .created = 50, .openError = kErrorAccessDenied},
       .listedCreated = 50,
       .result = TerminationResult::Unreachable,
       .error = kErrorAccessDenied,
       .failedCall = "open",
       .calls = {"open 100"},
       .closedAtRelease = {"close 100"}},
      {.name = "terminate refused, still running",
       .process = {.id = 100, .created = 50, .terminateError = kErrorAccessDenied},
       .listedCreated = 50,
       .result = TerminationResult::Unreachable,
       .error = kErrorAccessDenied,
       .failedCall = "terminate",
       .calls = then(refused, "close 100"),
       .closedAtRelease = {"close 100"}},
      {.name = "terminate refused, gone since the snapshot",
       .process = {.id = 100, .created = 50, .terminateError = kErrorAccessDenied},
       .listedCreated = 50,
       .result = TerminationResult::AlreadyExited,
       .error = kErrorAccessDenied,
       .failedCall = "terminate",
       .calls = refused,
       .closedAtRelease = both,
       .exitsAfterTheSnapshot = true},
      {.name = "terminate refused, and the wait fails",
       .process = {.id = 100, .created = 50, .terminateError = kErrorAccessDenied, .waitError = kErrorInvalidHandle},
       .listedCreated = 50,
       .result = TerminationResult::Unreachable,
       .error = kErrorAccessDenied,
       .failedCall = "terminate",
       .calls = then(refused, "close 100"),
       .closedAtRelease = {"close 100"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingProcessCalls calls(c.startedAfterTheFirstListing ? std::vector<Process>{} : std::vector{c.process});
    // The recorder runs this after it has filled the first listing's entries, so a process added
    // here appears from the second listing on. It captures the case and the recorder by reference,
    // and both outlive the snapshot taken below.
    calls.afterList = [&](int number) {
      if (number == 1 && c.startedAfterTheFirstListing) calls.processes.push_back(c.process);
    };
    SystemProcessTable table(calls);
    std::vector<ProcessEntry> snapshot;
    ASSERT_EQ(table.TakeSnapshot(snapshot), kErrorSuccess);
    // This has to be an assertion that stops the test, because `front()` on an empty snapshot
    // would be undefined.
    ASSERT_EQ(snapshot.size(), 1u);
    const ProcessEntry listed = snapshot.front();
    // The time is empty in three cases: the read was refused, the process was never held, or
    // opening it to query failed. Only the first of them still ends in Terminated, so a missing
    // time alone does not stop a termination.
    EXPECT_EQ(listed.created, c.listedCreated);
    // The recorder counts a process as running only while `goneAt` is later than `now`, so setting
    // them equal ends it at once. It can still be opened afterwards, because the snapshot's handle
    // holds it.
    if (c.exitsAfterTheSnapshot) calls.processes.front().goneAt = calls.now;

    const std::size_t beforeTerminate = calls.calls.size();
    const TerminationOutcome outcome = table.Terminate(listed);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_EQ(outcome.call, c.failedCall);
    // The exact list also shows what is not done: no new listing and no second reading of the
    // creation time take place while a process is being ended.
    EXPECT_EQ(CallsSince(calls, beforeTerminate), c.calls);

    const std::size_t beforeRelease = calls.calls.size();
    table.ReleaseHeld();
    // Release closes the handle kept from ending the process, if there is one, and the snapshot's
    // own. After a refusal with the process still running, only the snapshot's is left to close.
    EXPECT_EQ(CallsSince(calls, beforeRelease), c.closedAtRelease);
    EXPECT_EQ(calls.OpenHandles(), 0u);
  }
}

// Each snapshot lists, holds every process listed, lists again and reads the
// creation times through what it holds; the next snapshot lets them go first.
TEST(SystemProcessTable, SnapshotHoldsWhatItListsUntilTheNext) {
  // The shell names no parent, so its identifier there is the default 0, which the expected entry
  // below repeats.
  RecordingProcessCalls calls({{.id = 4, .imageName = L"explorer.exe", .created = 1},
                               {.id = 100, .parentId = 4, .imageName = L"ZARVEN_LAUNCHER.exe", .created = 10}});
  SystemProcessTable table(calls);

  std::vector<ProcessEntry> first;
  const std::vector<ProcessEntry> expected{{4, 0, L"explorer.exe", 1}, {100, 4, L"ZARVEN_LAUNCHER.exe", 10}};
  ASSERT_EQ(table.TakeSnapshot(first), kErrorSuccess);
  EXPECT_EQ(first.size(), expected.size());
  // The size check above does not stop the test, so the loop runs to the shorter length and a
  // wrong count cannot make it read past either vector.
  for (std::size_t i = 0; i < std::min(first.size(), expected.size()); ++i) {
    EXPECT_EQ(first[i].processId, expected[i].processId);
    EXPECT_EQ(first[i].parentProcessId, expected[i].parentProcessId);
    EXPECT_EQ(first[i].imageName, expected[i].imageName);
    EXPECT_EQ(first[i].created, expected[i].created);
  }
  // Each hold falls between the two listings. A process that is held and then listed again kept
  // its identifier throughout, so the time read through the handle belongs to the process the
  // second listing shows.
  EXPECT_EQ(calls.calls, (Lines{"list", "hold 4", "hold 100", "list", "time 4", "time 100"}));
  EXPECT_EQ(calls.OpenHandles(), 2u);

  const std::size_t beforeSecond = calls.calls.size();
  std::vector<ProcessEntry> second;
  ASSERT_EQ(table.TakeSnapshot(second), kErrorSuccess);
  // The closes come before the new listing, so handles do not pile up from one snapshot to the
  // next: two are open after the first and again two after the second.
  EXPECT_EQ(CallsSince(calls, beforeSecond),
            (Lines{"close 4", "close 100", "list", "hold 4", "hold 100", "list", "time 4", "time 100"}));

  table.ReleaseHeld();
  EXPECT_EQ(calls.OpenHandles(), 0u);
}

// Listed without an image name, a process is still being created and its
// creation time reads as a fill pattern later than any real one: it is not
// read until a listing shows the process whole.
TEST(SystemProcessTable, ReadsNoCreationTimeOfAProcessStillBeingCreated) {
  struct Case {
    const char* name;
    bool wholeBySecondListing;
    std::optional<std::uint64_t> created;
    Lines calls;
  };
  constexpr std::uint64_t kFillPattern = 0x5555555555555555;
  // Both cases hold the process in spite of its missing name; they differ only in whether "time
  // 100" follows. Without a name in the second listing the entry's time stays empty, and with one
  // it is 30.
  for (const Case& c : {Case{"still being created", false, std::nullopt, {"list", "hold 100", "list"}},
                        Case{"whole by the second listing", true, 30, {"list", "hold 100", "list", "time 100"}}}) {
    SCOPED_TRACE(c.name);
    RecordingProcessCalls calls({{.id = 100, .parentId = 4, .imageName = L"", .created = kFillPattern}});
    // Runs between the two listings, after the first has already copied the empty name. The second
    // listing is then the first to show the finished process, and its name is what allows the time
    // to be read.
    calls.afterList = [&](int number) {
      if (number != 1 || !c.wholeBySecondListing) return;
      calls.processes[0].imageName = L"helper.exe";
      calls.processes[0].created = 30;
    };
    SystemProcessTable table(calls);

    std::vector<ProcessEntry> snapshot;
    ASSERT_EQ(table.TakeSnapshot(snapshot), kErrorSuccess);

    ASSERT_EQ(snapshot.size(), 1u);
    EXPECT_EQ(snapshot[0].created, c.created);
    // Checking the calls as well as the entry proves that the time was not read at all, rather
    // than read and then thrown away.
    EXPECT_EQ(calls.calls, c.calls);
  }
}

// One deadline for each wait, shared by the processes it waits for; one not
// gone when it passes is waited for again by the next wait.
TEST(SystemProcessTable, AwaitsTheTerminatedProcessesForTwoSecondsInAll) {
  // What one call of AwaitTerminated should answer and do. Left at its defaults it means that
  // nothing was left to wait for, so no system call is made.
  struct Wait {
    std::size_t stillExiting = 0;
    SystemCode error = kErrorSuccess;
    Lines calls;
  };
  struct Case {
    const char* name;
    Process first;
    Wait firstWait;
    Wait secondWait;
  };
  // This one exits the moment it is terminated, so the time its wait is given shows what the first
  // process left of the shared deadline.
  const Process second{.id = 101, .created = 60};
  // Terminations happen at 1 ms, so the first deadline is 2001 ms. An exit taking 1500 ms ends at
  // 1501 and leaves 500 for process 101. One taking 3000 ms ends at 3001: the first wait uses up
  // everything and leaves 0, and the second, running until 4001, sees it go. A failed wait does
  // not move the clock, so 101 still gets the full 2000.
  const Case cases[] = {
      {.name = "both gone at once",
       .first = {.id = 100, .created = 50},
       .firstWait = {.calls = {"wait 100 for 2000 ms", "wait 101 for 2000 ms"}},
       .secondWait = {}},
      {.name = "one gone within the wait",
       .first = {.id = 100, .created = 50, .exitTakes = 1500ms},
       .firstWait = {.calls = {"wait 100 for 2000 ms", "wait 101 for 500 ms"}},
       .secondWait = {}},
      {.name = "one still exiting when the wait ends",
       .first = {.id = 100, .created = 50, .exitTakes = 3000ms},
       .firstWait = {.stillExiting = 1, .calls = {"wait 100 for 2000 ms", "wait 101 for 0 ms"}},
       .secondWait = {.calls = {"wait 100 for 2000 ms"}}},
      {.name = "one never gone",
       .first = {.id = 100, .created = 50, .exitTakes = RecordingProcessCalls::kNever},
       .firstWait = {.stillExiting = 1, .calls = {"wait 100 for 2000 ms", "wait 101 for 0 ms"}},
       .secondWait = {.stillExiting = 1, .calls = {"wait 100 for 2000 ms"}}},
      {.name = "the wait for one fails",
       .first = {.id = 100, .created = 50, .waitError = kErrorInvalidHandle},
       .firstWait = {.stillExiting = 1,
                     .error = kErrorInvalidHandle,
                     .calls = {"wait 100 for 2000 ms", "wait 101 for 2000 ms"}},
       .secondWait = {.stillExiting = 1, .error = kErrorInvalidHandle, .calls = {"wait 100 for 2000 ms"}}},
      {.name = "one already gone before it was terminated",
       .first = {.id = 100, .created = 50, .terminateError = kErrorAccessDenied, .goneAt = 1ms},
       .firstWait = {.calls = {"wait 101 for 2000 ms"}},
       .secondWait = {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingProcessCalls calls({c.first, second});
    SystemProcessTable table(calls);
    std::vector<ProcessEntry> snapshot;
    ASSERT_EQ(table.TakeSnapshot(snapshot), kErrorSuccess);
    // The snapshot was taken at 0, when the process with `goneAt` 1 ms still ran and could be
    // listed and held. Moving the clock to 1 makes it gone before Terminate reaches it, so its
    // refusal turns into AlreadyExited and no later wait includes it.
    calls.now = 1ms;
    (void)table.Terminate(Listed(c.first));
    (void)table.Terminate(Listed(second));

    // Both waits use the same table one after the other, so the second shows what the first kept:
    // processes not seen to go, including one whose wait failed, and none of those that went.
    for (const Wait* expected : {&c.firstWait, &c.secondWait}) {
      const std::size_t before = calls.calls.size();
      const AwaitOutcome outcome = table.AwaitTerminated();
      EXPECT_EQ(outcome.stillExiting, expected->stillExiting);
      EXPECT_EQ(outcome.error, expected->error);
      EXPECT_EQ(CallsSince(calls, before), expected->calls);
    }
    // Processes still exiting are let go here too; release does not depend on their having gone.
    table.ReleaseHeld();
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

  // After the terminations the shell is the only process still listed. It belongs to no launcher
  // tree, so it is held and read like any other but never opened for ending.
  const Lines lookAtTheShellAlone{"list", "hold 4", "list", "time 4"};
  // The child 101 is ended before its parent 100, and both terminations are requested before
  // either is waited for. The three closes at the end drop the snapshot's query handles to make
  // way for the next snapshot; the handles opened for ending 101 and 100 stay open.
  Lines expected{"list",
                 "hold 4",
                 "hold 100",
                 "hold 101",
                 "list",
                 "time 4",
                 "time 100",
                 "time 101",
                 "open 101",
                 "terminate 101 with 1",
                 "open 100",
                 "terminate 100 with 1",
                 "wait 101 for 2000 ms",
                 "wait 100 for 2000 ms",
                 "close 4",
                 "close 100",
                 "close 101"};
  expected.insert(expected.end(), lookAtTheShellAlone.begin(), lookAtTheShellAlone.end());
  // One look that finds nothing to end is not enough: the stop pauses and looks again, which
  // catches a process started in the meantime. The close of 4 belongs to that second look, which
  // first lets go of what the previous one held.
  expected.insert(expected.end(), {"sleep 500 ms", "close 4"});
  expected.insert(expected.end(), lookAtTheShellAlone.begin(), lookAtTheShellAlone.end());
  // Only now are the handles of the ended processes closed, in the order they were ended, followed
  // by the last snapshot's. Closing them earlier would free identifiers 101 and 100 while the stop
  // was still comparing listings.
  expected.insert(expected.end(), {"close 101", "close 100", "close 4"});
  EXPECT_EQ(calls.calls, expected);
  EXPECT_EQ(calls.OpenHandles(), 0u);
}

// Which processes a whole stop ends over the system's calls, when the clock
// was set back or an identifier was given to another process. No call reads
// the time of day, so only the creation times show a clock set back: those
// of processes started before the step lie after those started since. The
// updater itself is process 1.
TEST(SystemProcessTable, StopEndsEveryLauncherTreeWhateverTheClockAndNothingElse) {
  constexpr std::uint64_t kHour = 36'000'000'000;  // in 100 ns ticks
  // An arbitrary starting point, large enough that cases can place creation times hours after it
  // or single ticks apart.
  constexpr std::uint64_t kMorning = 1'000 * kHour;
  using Ids = std::vector<std::uint32_t>;
  // An omitted `terminated` means that nothing may be ended, and an omitted `report` that the stop
  // must report no process it failed to end.
  struct Case {
    const char* name;
    std::vector<Process> processes;
    Ids terminated;
    StopReport report;
    // What another program does between the stop's first two listings.
    std::function<void(RecordingProcessCalls&)> meanwhile;
  };
  const Process shell{.id = 4, .imageName = L"explorer.exe", .created = kMorning};
  // Its identifier is the one the recorder gives as the current process. It is a child of the
  // shell, like the launcher, so it stands beside the launcher's tree and not in it.
  const Process updater{.id = 1, .parentId = 4, .imageName = L"updater.exe", .created = kMorning + 2 * kHour};
  const Process launcher{.id = 100, .parentId = 4, .imageName = L"ZARVEN_LAUNCHER.exe", .created = kMorning + kHour};
  const Process renderer{.id = 101, .parentId = 100, .imageName = L"renderer.exe", .created = kMorning + kHour + 1};
  // Kinship depends on creation times as well as parent identifiers. The cmd.exe created at
  // kMorning + 1 names 100 as its parent, but the launcher with that identifier came almost an
  // hour later, so it cannot be its child and is spared. The renderer, one tick younger than the
  // launcher, is ended.
  const Case cases[] = {
      {.name = "as the clock ran", .processes = {shell, launcher, renderer, updater}, .terminated = {101, 100}},
      // Started before the step, the tree's creation times lie an hour after
      // the time of day the stop runs at, and after the updater's own.
      {.name = "the clock set back an hour since the launcher started",
       .processes =
           {shell,
            {.id = 100, .parentId = 4, .imageName = L"ZARVEN_LAUNCHER.exe", .created = kMorning + 3 * kHour},
            {.id = 101, .parentId = 100, .imageName = L"renderer.exe", .created = kMorning + 3 * kHour + 1},
            {.id = 102, .parentId = 100, .imageName = L"ZARVEN_LAUNCHER.exe", .created = kMorning + 3 * kHour + 2},
            updater},
       .terminated = {101, 102, 100}},
      {.name = "an identifier given to another program between the listing and the hold",
       .processes = {shell, launcher, renderer, updater},
       .terminated = {100},
       .meanwhile =
           [](RecordingProcessCalls& calls) {
             // Index 2 is the renderer in this case's list. It has to end before the new 101 is
             // added, so that the hold that follows finds only the new program running under that
             // identifier. That program's parent is the shell, so it must survive.
             calls.processes[2].goneAt = calls.now;
             calls.processes.push_back(
                 {.id = 101, .parentId = 4, .imageName = L"other.exe", .created = kMorning + 3 * kHour});
           }},
      {.name = "an older process naming the launcher's identifier as its parent",
       .processes = {shell,
                     {.id = 7, .parentId = 100, .imageName = L"cmd.exe", .created = kMorning + 1},
                     launcher,
                     renderer,
                     updater},
       .terminated = {101, 100}},
      // Wine hands a freed identifier out at once: a helper started between
      // the listings may carry the one an older bystander names as parent.
      {.name = "a helper started between the listings under an older bystander's parent identifier",
       .processes = {shell,
                     launcher,
                     {.id = 7, .parentId = 120, .imageName = L"bystander.exe", .created = kMorning + 1},
                     updater},
       .terminated = {100, 120},
       .meanwhile =
           [&](RecordingProcessCalls& calls) {
             // The helper misses the first listing, so the first snapshot holds no handle to it
             // and it can be ended only after a later one. That is why 100 comes before 120 here,
             // although children otherwise go first. The bystander is older than the helper and is
             // left alone.
             calls.processes.push_back(
                 {.id = 120, .parentId = 100, .imageName = L"helper.exe", .created = kMorning + 2 * kHour + 5});
           }},
      {.name = "a process whose creation time cannot be read",
       .processes = {shell,
                     launcher,
                     {.id = 101, .parentId = 100, .imageName = L"renderer.exe", .timeError = kErrorAccessDenied},
                     updater},
       .terminated = {101, 100}},
      {.name = "a launcher not ours even to query",
       .processes = {shell,
                     {.id = 100,
                      .parentId = 4,
                      .imageName = L"ZARVEN_LAUNCHER.exe",
                      .created = kMorning,
                      .holdError = kErrorAccessDenied},
                     updater},
       .report = {.notEnded = {{100, kErrorAccessDenied, "open"}}}},
      {.name = "a launcher held but not ours to end",
       .processes = {shell,
                     {.id = 100,
                      .parentId = 4,
                      .imageName = L"ZARVEN_LAUNCHER.exe",
                      .created = kMorning,
                      .openError = kErrorAccessDenied},
                     updater},
       .report = {.notEnded = {{100, kErrorAccessDenied, "open"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingProcessCalls calls(c.processes);
    // Only the first listing of the whole stop triggers the change, so the later snapshots see its
    // result without it happening again. Cases without a `meanwhile` leave the function empty, and
    // calling an empty one would throw.
    calls.afterList = [&](int number) {
      if (number == 1 && c.meanwhile) c.meanwhile(calls);
    };
    SystemProcessTable table(calls);

    const StopReport report = StopProcessTrees(table, L"ZARVEN_LAUNCHER.exe");

    Ids terminated;
    for (const std::string& call : calls.calls) {
      // The prefix is 10 characters long, so "terminate 101 with 1" leaves "101 with 1", and
      // `stoul` stops at the space and gives 101. The recorder writes this line even for a refused
      // call, so a case that sets `terminateError` would be counted here as well.
      if (call.starts_with("terminate ")) terminated.push_back(static_cast<std::uint32_t>(std::stoul(call.substr(10))));
    }
    EXPECT_EQ(terminated, c.terminated);
    EXPECT_EQ(report, c.report);
    // The stop must give back every handle on each path, including those where opening a process
    // was refused.
    EXPECT_EQ(calls.OpenHandles(), 0u);
  }
}

// The process list is empty because the answer does not come from a listing: the table asks the
// system calls for its own identifier and for console hosts to spare.
TEST(SystemProcessTable, SparesTheRunItself) {
  RecordingProcessCalls calls({});
  SystemProcessTable table(calls);
  // The recorder answers 1 for the current process and names no console hosts, so 1 stands alone.
  EXPECT_EQ(table.ProcessesToSpare(), (std::vector<std::uint32_t>{1}));
}

}  // namespace
