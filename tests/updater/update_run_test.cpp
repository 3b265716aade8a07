// The whole outcome table of an update run, against a recording system.
#include "update_run.h"

#include <gtest/gtest.h>

#include "named_case.h"
#include "recording_update_system.h"
#include "stop_flag.h"
#include "transcript_text.h"

namespace {

using namespace std::chrono_literals;
using Calls = std::vector<std::wstring>;

using test_support::PrintTo;

// The log is never one of the files the run works on.
const std::wstring kOpenLog = L"open log updater.log, none of app.asar app.asar.update ..\\ZARVEN_LAUNCHER.exe";
// Every run in a folder that holds app.asar starts the same way.
const Calls kStart = {
    kOpenLog,         L"log === Updater started ===\n", L"exists app.asar", L"log Killing ZARVEN_LAUNCHER.exe...\n",
    L"pause 2000 ms", L"stop ZARVEN_LAUNCHER.exe",
};

struct RunCase {
  const char* name;
  RecordingUpdateSystem::Script script;
  Calls tail;  // the calls after `head`
  int exitStatus;
  bool ctrlCBeforeTheRun = false;
  Calls head = kStart;
};

Calls Join(std::initializer_list<Calls> parts) {
  Calls calls;
  for (const Calls& part : parts) calls.insert(calls.end(), part.begin(), part.end());
  return calls;
}

// Opened at once and checked in the 300 ms a check takes by default, within
// the pause; a usable update is then checked against the launcher.
const Calls kCheckedWhileSettling = {L"open update app.asar.update", L"check update",
                                     L"check launcher ..\\ZARVEN_LAUNCHER.exe", L"pause 1700 ms"};
const Calls kFoundUnusableWhileSettling = {L"open update app.asar.update", L"check update", L"pause 1700 ms"};
// Not opened at the start of the pause: opened again at its end.
const Calls kOpenedAgainAfterThePause = {L"open update app.asar.update", L"pause 2000 ms",
                                         L"open update app.asar.update"};
// Held by another program: one more attempt.
const Calls kOpenedAgainAfterAPause = {L"pause 500 ms", L"open update app.asar.update"};

// The run's calls from the start of the replacement: `failed` attempts, each
// followed by its pause, then `then`.
Calls Replacement(int failed, const Calls& then) {
  Calls calls{L"log Replacing app.asar...\n"};
  for (int attempt = 1; attempt <= failed; ++attempt) {
    calls.insert(calls.end(), {L"move update over app.asar",
                               L"log Attempt " + std::to_wstring(attempt) + L" to replace app.asar failed (error 32)\n",
                               L"pause 500 ms"});
  }
  calls.insert(calls.end(), then.begin(), then.end());
  return calls;
}

const Calls kReplacedAndRelaunched = {L"move update over app.asar", L"log Launching ZARVEN_LAUNCHER.exe...\n",
                                      L"open ..\\ZARVEN_LAUNCHER.exe", L"log === Update completed successfully ===\n",
                                      L"close log"};
// Replaced at once, but the shell could not start the launcher: its code is logged.
Calls ReplacedButNotRelaunched(const std::wstring& code) {
  return Join({kCheckedWhileSettling,
               Replacement(0, {L"move update over app.asar", L"log Launching ZARVEN_LAUNCHER.exe...\n",
                               L"open ..\\ZARVEN_LAUNCHER.exe", L"log Failed to launch launcher: " + code + L"\n",
                               L"log === Update completed successfully ===\n", L"close log"})});
}
const Calls kReplacementFailure = {L"release update", L"log Failed to replace app.asar after multiple attempts\n",
                                   L"close log", L"box Не удалось заменить app.asar"};
const Calls kNotFound = {L"release update", L"log Error: app.asar.update not found!\n", L"close log",
                         L"box Файл обновления не найден"};
const Calls kNotUsable = {L"release update", L"log Error: app.asar.update is not a usable archive!\n", L"close log",
                          L"box Файл обновления повреждён"};
Calls CannotBeRead(std::uint32_t error) {
  return {L"release update", L"log Error: app.asar.update cannot be read (error " + std::to_wstring(error) + L")!\n",
          L"close log", L"box Не удалось прочитать файл обновления"};
}

const Calls kLauncherWouldNotRun = {
    L"release update", L"log Error: the launcher would not run app.asar.update (its asar integrity does not match)!\n",
    L"close log", L"box Обновление не подходит к этой версии лаунчера"};

const Calls kChanged = {L"release update", L"log Error: app.asar.update changed after it was checked!\n", L"close log",
                        L"box Файл обновления повреждён"};
const Calls kLink = {L"release update", L"log Error: app.asar.update is a link, not an archive!\n", L"close log",
                     L"box Файл обновления повреждён"};
const Calls kReplaced = {L"release update", L"log Error: app.asar.update was replaced after it was checked!\n",
                         L"close log", L"box Файл обновления повреждён"};
const Calls kMisplaced = {L"release update", L"log Error: app.asar is not the checked update after the rename!\n",
                          L"close log", L"box Не удалось заменить app.asar"};
Calls Stopped(const std::wstring& exception) {
  return {L"release update", L"log Error: the update stopped on an unexpected exception (" + exception + L")!\n",
          L"close log", L"box Обновление прервано из-за непредвиденной ошибки"};
}
// Before the run stops anything.
const Calls kOpenedLog = {kOpenLog, L"log === Updater started ===\n"};

constexpr UpdateFileStatus kMissing{.state = UpdateFileState::Missing, .error = 2};
constexpr UpdateFileStatus kHeldForWriting{.state = UpdateFileState::Unreadable, .error = 32};
constexpr UpdateFileStatus kDamaged{.state = UpdateFileState::Unusable};

const RunCase kRuns[] = {
    {.name = "Replaced",
     .script = {},
     .tail = Join({kCheckedWhileSettling, Replacement(0, kReplacedAndRelaunched)}),
     .exitStatus = 0},
    {.name = "ReplacedButTheLauncherDidNotStart",
     .script = {.launchError = 2},
     .tail = ReplacedButNotRelaunched(L"2"),
     .exitStatus = 0},
    {.name = "LaunchErrorCodeAboveTwoToTheThirtyOne",
     .script = {.launchError = 0x80070002u},
     .tail = ReplacedButNotRelaunched(L"2147942402"),
     .exitStatus = 0},
    // A check longer than the pause leaves nothing of it to wait for.
    {.name = "CheckLongerThanThePause",
     .script = {.checkTakes = 2600ms},
     .tail = Join({{L"open update app.asar.update", L"check update", L"check launcher ..\\ZARVEN_LAUNCHER.exe"},
                   Replacement(0, kReplacedAndRelaunched)}),
     .exitStatus = 0},
    {.name = "CheckOneMillisecondShortOfThePause",
     .script = {.checkTakes = 1999ms},
     .tail = Join(
         {{L"open update app.asar.update", L"check update", L"check launcher ..\\ZARVEN_LAUNCHER.exe", L"pause 1 ms"},
          Replacement(0, kReplacedAndRelaunched)}),
     .exitStatus = 0},
    {.name = "NoUpdate",
     .script = {.open = kMissing},
     .tail = Join({kOpenedAgainAfterThePause, kNotFound}),
     .exitStatus = 1},
    // A download that finishes while the ended processes let go is used.
    {.name = "UpdateAppearedDuringThePause",
     .script = {.open = kMissing, .openAgain = UpdateFileStatus{}},
     .tail = Join({kOpenedAgainAfterThePause,
                   {L"check update", L"check launcher ..\\ZARVEN_LAUNCHER.exe"},
                   Replacement(0, kReplacedAndRelaunched)}),
     .exitStatus = 0},
    {.name = "UpdateLetGoOfDuringThePause",
     .script = {.open = kHeldForWriting, .openAgain = UpdateFileStatus{}},
     .tail = Join({kOpenedAgainAfterThePause,
                   {L"check update", L"check launcher ..\\ZARVEN_LAUNCHER.exe"},
                   Replacement(0, kReplacedAndRelaunched)}),
     .exitStatus = 0},
    // Held past the pause, it gets the five attempts app.asar gets, 500 ms apart.
    {.name = "UpdateHeldForWritingThroughEveryAttempt",
     .script = {.open = kHeldForWriting},
     .tail = Join({kOpenedAgainAfterThePause, kOpenedAgainAfterAPause, kOpenedAgainAfterAPause, kOpenedAgainAfterAPause,
                   kOpenedAgainAfterAPause, CannotBeRead(32)}),
     .exitStatus = 1},
    // A scanner that lets go while attempts are left no longer fails the update.
    {.name = "UpdateLetGoOfAtTheThirdAttempt",
     .script = {.open = kHeldForWriting, .openAgain = UpdateFileStatus{}, .firstOpens = 3},
     .tail = Join({kOpenedAgainAfterThePause,
                   kOpenedAgainAfterAPause,
                   kOpenedAgainAfterAPause,
                   {L"check update", L"check launcher ..\\ZARVEN_LAUNCHER.exe"},
                   Replacement(0, kReplacedAndRelaunched)}),
     .exitStatus = 0},
    // Ctrl+C gives up the attempts left, with the code of the last.
    {.name = "CtrlCWhileTheUpdateIsHeld",
     .script = {.open = kHeldForWriting},
     .tail = Join({kOpenedAgainAfterThePause, CannotBeRead(32)}),
     .exitStatus = 1,
     .ctrlCBeforeTheRun = true},
    // Only a holder is waited for: anything else refused at once.
    {.name = "UpdateHeldThenDeniedAccess",
     .script = {.open = kHeldForWriting,
                .openAgain = UpdateFileStatus{.state = UpdateFileState::Unreadable, .error = 5},
                .firstOpens = 2},
     .tail = Join({kOpenedAgainAfterThePause, kOpenedAgainAfterAPause, CannotBeRead(5)}),
     .exitStatus = 1},
    // Only the second answer counts.
    {.name = "UpdateGoneByTheEndOfThePause",
     .script = {.open = kHeldForWriting, .openAgain = kMissing},
     .tail = Join({kOpenedAgainAfterThePause, kNotFound}),
     .exitStatus = 1},
    {.name = "FolderOrEmptyUpdate",
     .script = {.open = kDamaged},
     .tail = Join({kOpenedAgainAfterThePause, kNotUsable}),
     .exitStatus = 1},
    // The bytes checked are final: a damaged update is not opened again.
    {.name = "DamagedUpdate",
     .script = {.check = kDamaged},
     .tail = Join({kFoundUnusableWhileSettling, kNotUsable}),
     .exitStatus = 1},
    {.name = "ReadFailedDuringTheCheck",
     .script = {.check = {.state = UpdateFileState::Unreadable, .error = 23}},
     .tail = Join({kFoundUnusableWhileSettling, CannotBeRead(23)}),
     .exitStatus = 1},
    // A launcher that checks its archive's integrity ends at every start on
    // one its record does not list: the old archive stays.
    {.name = "LauncherWouldNotRunTheUpdate",
     .script = {.launcher = {.decision = IntegrityDecision::Refuse}},
     .tail = Join({kCheckedWhileSettling, kLauncherWouldNotRun}),
     .exitStatus = 1},
    {.name = "LauncherWouldNotRunTheUpdateThatAppearedDuringThePause",
     .script = {.open = kMissing, .openAgain = UpdateFileStatus{}, .launcher = {.decision = IntegrityDecision::Refuse}},
     .tail = Join({kOpenedAgainAfterThePause,
                   {L"check update", L"check launcher ..\\ZARVEN_LAUNCHER.exe"},
                   kLauncherWouldNotRun}),
     .exitStatus = 1},
    {.name = "LauncherChecksAndWouldRunTheUpdate",
     .script = {.launcher = {.decision = IntegrityDecision::Install}},
     .tail = Join({kCheckedWhileSettling, Replacement(0, kReplacedAndRelaunched)}),
     .exitStatus = 0},
    // Whether the launcher checks is then unknown: the run goes on as it did
    // before launchers checked, with the code logged.
    {.name = "LauncherExecutableUnreadable",
     .script = {.launcher = {.error = 32}},
     .tail = Join({kCheckedWhileSettling,
                   {L"log Could not read ZARVEN_LAUNCHER.exe to check the archive's integrity (error 32)\n"},
                   Replacement(0, kReplacedAndRelaunched)}),
     .exitStatus = 0},
    {.name = "ExceptionWhileCheckingTheLauncher",
     .script = {.throwDuring = L"check launcher"},
     .tail = Join({{L"open update app.asar.update", L"check update", L"check launcher ..\\ZARVEN_LAUNCHER.exe"},
                   Stopped(L"std::bad_alloc")}),
     .exitStatus = 1},
    // The old archive still held for a moment.
    {.name = "ReplacedAtTheThirdAttempt",
     .script = {.failingReplaceAttempts = 2},
     .tail = Join({kCheckedWhileSettling, Replacement(2, kReplacedAndRelaunched)}),
     .exitStatus = 0},
    {.name = "ReplacementFailedFiveTimes",
     .script = {.failingReplaceAttempts = 5},
     .tail = Join({kCheckedWhileSettling, Replacement(5, kReplacementFailure)}),
     .exitStatus = 1},
    {.name = "CtrlCBeforeTheReplacement",
     .script = {},
     .tail = Join({kCheckedWhileSettling, Replacement(0, kReplacementFailure)}),
     .exitStatus = 1,
     .ctrlCBeforeTheRun = true},
    {.name = "CtrlCDuringTheSecondAttempt",
     .script = {.failingReplaceAttempts = 5, .ctrlCDuringAttempt = 2},
     .tail = Join({kCheckedWhileSettling, Replacement(2, kReplacementFailure)}),
     .exitStatus = 1},
    // Cut or grown after its check (Wine lets a handle with attribute rights
    // only do it): the bytes checked are gone, so it is not tried again.
    {.name = "UpdateChangedAfterTheCheck",
     .script = {.changedAtAttempt = 1},
     .tail = Join({kCheckedWhileSettling, Replacement(0, {L"move update over app.asar"}), kChanged}),
     .exitStatus = 1},
    {.name = "UpdateChangedAfterAFailedAttempt",
     .script = {.failingReplaceAttempts = 5, .changedAtAttempt = 2},
     .tail = Join({kCheckedWhileSettling, Replacement(1, {L"move update over app.asar"}), kChanged}),
     .exitStatus = 1},
    // A link would install itself, or a file of another folder.
    {.name = "UpdateIsALink",
     .script = {.open = {.state = UpdateFileState::Link}},
     .tail = Join({kOpenedAgainAfterThePause, kLink}),
     .exitStatus = 1},
    // A hard link to app.asar: only its name goes, and the launcher starts as after a replace.
    {.name = "UpdateIsAlreadyTheArchive",
     .script = {.moveEnd = MoveEnd::AlreadyInPlace},
     .tail = Join({kCheckedWhileSettling,
                   Replacement(0, {L"move update over app.asar",
                                   L"log app.asar.update is app.asar itself: its name was removed\n",
                                   L"log Launching ZARVEN_LAUNCHER.exe...\n", L"open ..\\ZARVEN_LAUNCHER.exe",
                                   L"log === Update completed successfully ===\n", L"close log"})}),
     .exitStatus = 0},
    // Another file under its name, or its folder moved away: not tried again.
    {.name = "UpdateReplacedAfterAFailedAttempt",
     .script = {.failingReplaceAttempts = 1, .moveEnd = MoveEnd::Replaced},
     .tail = Join({kCheckedWhileSettling, Replacement(1, {L"move update over app.asar"}), kReplaced}),
     .exitStatus = 1},
    // Renamed, yet app.asar is another file: never reported as success.
    {.name = "ArchiveNotTheUpdateAfterTheRename",
     .script = {.moveEnd = MoveEnd::Misplaced},
     .tail = Join({kCheckedWhileSettling, Replacement(0, {L"move update over app.asar"}), kMisplaced}),
     .exitStatus = 1},
    // Read-only marks that could not be given back are logged with their codes, before the outcome.
    {.name = "MarksNotGivenBack",
     .script = {.check = kDamaged, .marksNotRestored = {.update = 5, .target = 1224}},
     .tail = Join({kFoundUnusableWhileSettling,
                   {L"release update", L"log Could not give app.asar.update its read-only mark back (error 5)\n",
                    L"log Could not give app.asar its read-only mark back (error 1224)\n"},
                   Calls(kNotUsable.begin() + 1, kNotUsable.end())}),
     .exitStatus = 1},
    // Started in a folder with nothing to install, it leaves every launcher running.
    {.name = "NothingToInstall",
     .script = {.archivePresent = false, .updatePresent = false},
     .tail = Join({{L"exists app.asar", L"exists app.asar.update", L"release update",
                    L"log Error: neither app.asar nor app.asar.update is here, no process stopped!\n", L"close log",
                    L"box Файл обновления не найден"}}),
     .exitStatus = 1,
     .head = kOpenedLog},
    {.name = "OnlyTheUpdateIsThere",
     .script = {.archivePresent = false},
     .tail = Join({{L"exists app.asar", L"exists app.asar.update", L"log Killing ZARVEN_LAUNCHER.exe...\n",
                    L"pause 2000 ms", L"stop ZARVEN_LAUNCHER.exe"},
                   kCheckedWhileSettling,
                   Replacement(0, kReplacedAndRelaunched)}),
     .exitStatus = 0,
     .head = kOpenedLog},
    {.name = "ProcessesThatCouldNotBeEndedAreLogged",
     .script = {.stopReport = {.notEnded = {{1234, 5}, {1240, 6}}, .waitError = 6}},
     .tail = Join({{L"log Could not end process 1234 (error 5)\n", L"log Could not end process 1240 (error 6)\n",
                    L"log Could not wait for the ended processes (error 6)\n"},
                   kCheckedWhileSettling,
                   Replacement(0, kReplacedAndRelaunched)}),
     .exitStatus = 0},
    // An exception from any step is a failure like the others: the update
    // let go, a line that names it, the box.
    {.name = "ExceptionWhileStopping",
     .script = {.throwDuring = L"stop"},
     .tail = Stopped(L"std::bad_alloc"),
     .exitStatus = 1},
    {.name = "ExceptionWhileChecking",
     .script = {.throwDuring = L"check update"},
     .tail = Join({{L"open update app.asar.update", L"check update"}, Stopped(L"std::bad_alloc")}),
     .exitStatus = 1},
    {.name = "ExceptionWhileReplacing",
     .script = {.throwDuring = L"move update over"},
     .tail = Join({kCheckedWhileSettling, Replacement(0, {L"move update over app.asar"}), Stopped(L"std::bad_alloc")}),
     .exitStatus = 1},
    {.name = "ExceptionOfNoStandardType",
     .script = {.throwDuring = L"check update", .throwsNonStandard = true},
     .tail = Join({{L"open update app.asar.update", L"check update"}, Stopped(L"unknown")}),
     .exitStatus = 1},
    {.name = "ExceptionWhileTheLogOpens",
     .script = {.throwDuring = L"open log"},
     .tail = Stopped(L"std::bad_alloc"),
     .exitStatus = 1,
     .head = {kOpenLog}},
};

class UpdateRunOutcome : public testing::TestWithParam<RunCase> {
 protected:
  void SetUp() override { g_shouldExit = GetParam().ctrlCBeforeTheRun; }
  void TearDown() override { g_shouldExit = false; }
};

TEST_P(UpdateRunOutcome, CallsInOrderAndExitStatus) {
  RecordingUpdateSystem system(GetParam().script);

  const int status = RunUpdate(system);

  EXPECT_EQ(TranscriptText(system.calls), TranscriptText(Join({GetParam().head, GetParam().tail})));
  EXPECT_EQ(status, GetParam().exitStatus);
}

INSTANTIATE_TEST_SUITE_P(Table, UpdateRunOutcome, testing::ValuesIn(kRuns), testing::PrintToStringParamName());

TEST(UpdateRun, LogThatCannotBeOpenedEndsTheRunAtOnce) {
  RecordingUpdateSystem system({.logOpens = false});

  EXPECT_EQ(RunUpdate(system), 1);
  EXPECT_EQ(TranscriptText(system.calls), TranscriptText(Calls{kOpenLog, L"box Не удалось открыть лог-файл"}));
}

}  // namespace
