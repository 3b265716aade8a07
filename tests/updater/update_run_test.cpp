// The whole outcome table of an update run, against a recording system.
#include "update_run.h"

#include <gtest/gtest.h>

#include "named_case.h"
#include "recording_update_system.h"
#include "stop_flag.h"

namespace {

using Calls = std::vector<std::wstring>;

struct RunCase {
  const char* name;
  RecordingUpdateSystem::Script script;
  Calls tail;  // the calls after the launcher was stopped and the update looked at
  int exitStatus;
  bool ctrlCBeforeTheRun = false;
};

using test_support::PrintTo;

// Every run that opens its log starts the same way.
const Calls kStart = {
    L"open log updater.log",    L"log === Updater started ===\n", L"log Killing ZARVEN_LAUNCHER.exe...\n",
    L"pause 2000 ms",           L"stop ZARVEN_LAUNCHER.exe",      L"pause 2000 ms",
    L"inspect app.asar.update",
};

// The run's calls from the start of the replacement: `failed` attempts, each
// followed by its pause, then `then`.
Calls Replacement(int failed, const Calls& then) {
  Calls calls{L"log Replacing app.asar...\n"};
  for (int attempt = 0; attempt < failed; ++attempt) {
    calls.insert(calls.end(), {L"replace app.asar with app.asar.update", L"pause 500 ms"});
  }
  calls.insert(calls.end(), then.begin(), then.end());
  return calls;
}

const Calls kReplacedAndRelaunched = {L"replace app.asar with app.asar.update",
                                      L"log Launching ZARVEN_LAUNCHER.exe...\n", L"open ..\\ZARVEN_LAUNCHER.exe",
                                      L"log === Update completed successfully ===\n", L"close log"};
const Calls kReplacementFailure = {L"log Failed to replace app.asar after multiple attempts\n", L"close log",
                                   L"box Не удалось заменить app.asar"};

const RunCase kRuns[] = {
    {.name = "Replaced", .script = {}, .tail = Replacement(0, kReplacedAndRelaunched), .exitStatus = 0},
    {.name = "ReplacedButTheLauncherDidNotStart",
     .script = {.launchError = 2},
     .tail = {L"log Replacing app.asar...\n", L"replace app.asar with app.asar.update",
              L"log Launching ZARVEN_LAUNCHER.exe...\n", L"open ..\\ZARVEN_LAUNCHER.exe",
              L"log Failed to launch launcher: 2\n", L"log === Update completed successfully ===\n", L"close log"},
     .exitStatus = 0},
    {.name = "LaunchErrorCodeAboveTwoToTheThirtyOne",
     .script = {.launchError = 0x80070002u},
     .tail = {L"log Replacing app.asar...\n", L"replace app.asar with app.asar.update",
              L"log Launching ZARVEN_LAUNCHER.exe...\n", L"open ..\\ZARVEN_LAUNCHER.exe",
              L"log Failed to launch launcher: 2147942402\n", L"log === Update completed successfully ===\n",
              L"close log"},
     .exitStatus = 0},
    {.name = "NoUpdate",
     .script = {.update = UpdateFileState::Missing},
     .tail = {L"log Error: app.asar.update not found!\n", L"close log", L"box Файл обновления не найден"},
     .exitStatus = 1},
    {.name = "UnusableUpdate",
     .script = {.update = UpdateFileState::Unusable},
     .tail = {L"log Error: app.asar.update is not a usable archive!\n", L"close log", L"box Файл обновления повреждён"},
     .exitStatus = 1},
    {.name = "UnreadableUpdate",
     .script = {.update = UpdateFileState::Unreadable},
     .tail = {L"log Error: app.asar.update cannot be read!\n", L"close log",
              L"box Не удалось прочитать файл обновления"},
     .exitStatus = 1},
    // The old archive still held for a moment.
    {.name = "ReplacedAtTheThirdAttempt",
     .script = {.failingReplaceAttempts = 2},
     .tail = Replacement(2, kReplacedAndRelaunched),
     .exitStatus = 0},
    {.name = "ReplacementFailedFiveTimes",
     .script = {.failingReplaceAttempts = 5},
     .tail = Replacement(5, kReplacementFailure),
     .exitStatus = 1},
    {.name = "CtrlCBeforeTheReplacement",
     .script = {},
     .tail = Replacement(0, kReplacementFailure),
     .exitStatus = 1,
     .ctrlCBeforeTheRun = true},
    {.name = "CtrlCDuringTheSecondAttempt",
     .script = {.failingReplaceAttempts = 5, .ctrlCDuringAttempt = 2},
     .tail = Replacement(2, kReplacementFailure),
     .exitStatus = 1},
};

class UpdateRunOutcome : public testing::TestWithParam<RunCase> {
 protected:
  void SetUp() override { g_shouldExit = GetParam().ctrlCBeforeTheRun; }
  void TearDown() override { g_shouldExit = false; }
};

TEST_P(UpdateRunOutcome, CallsInOrderAndExitStatus) {
  RecordingUpdateSystem system(GetParam().script);

  const int status = RunUpdate(system);

  Calls expected = kStart;
  expected.insert(expected.end(), GetParam().tail.begin(), GetParam().tail.end());
  EXPECT_EQ(system.calls, expected);
  EXPECT_EQ(status, GetParam().exitStatus);
}

INSTANTIATE_TEST_SUITE_P(Table, UpdateRunOutcome, testing::ValuesIn(kRuns), testing::PrintToStringParamName());

TEST(UpdateRun, LogThatCannotBeOpenedEndsTheRunAtOnce) {
  RecordingUpdateSystem system({.logOpens = false});

  EXPECT_EQ(RunUpdate(system), 1);
  EXPECT_EQ(system.calls, (Calls{L"open log updater.log", L"box Не удалось открыть лог-файл"}));
}

}  // namespace
