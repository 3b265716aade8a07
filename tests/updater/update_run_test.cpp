// The whole outcome table of an update run, against a recording system.
#include "update_run.h"

#include <gtest/gtest.h>

#include "named_case.h"
#include "outcome_lines.h"
#include "recording_update_system.h"
#include "stop_flag.h"
#include "transcript_text.h"

namespace {

using namespace std::chrono_literals;
using Calls = std::vector<std::wstring>;

using test_support::PrintTo;

// The call that logs `line`, with its details where it has them.
template <typename Line, typename... Details>
std::wstring Logs(const Line& line, const Details&... details) {
  const std::string text = TextOf(line, details...) + "\n";
  return L"log " + std::wstring(text.begin(), text.end());
}
std::wstring Box(Outcome outcome) { return L"box " + BoxOf(outcome); }
// How every failure after the log opened ends.
Calls Failure(Outcome outcome, const std::string& detail = "") {
  return {L"release update", Logs(outcome, detail), L"close log", Box(outcome)};
}
const std::wstring kLaunching = Logs(kLaunchingLine);
const std::wstring kUpdated = Logs(Outcome::Updated);

// The log is never one of the files the run works on.
const std::wstring kOpenLog = L"open log updater.log, none of app.asar app.asar.update ..\\ZARVEN_LAUNCHER.exe";
// Every run in a folder that holds app.asar starts the same way.
const Calls kStart = {
    kOpenLog, Logs(kStartedLine), L"exists app.asar", Logs(kKillingLine), L"pause 2000 ms", L"stop ZARVEN_LAUNCHER.exe",
};

struct RunCase {
  const char* name;
  RecordingUpdateSystem::Script script;
  Calls tail;  // the calls after `head`
  int exitStatus;
  bool ctrlCBeforeTheRun = false;
  Calls head = kStart;
  JobExit job = {};  // how the start left the launcher's job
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
  Calls calls{Logs(kReplacingLine)};
  for (int attempt = 1; attempt <= failed; ++attempt) {
    calls.insert(calls.end(),
                 {L"move update over app.asar",
                  Logs(kReplaceAttemptFailedLine, std::to_string(attempt), "rename", "32"), L"pause 500 ms"});
  }
  calls.insert(calls.end(), then.begin(), then.end());
  return calls;
}

const std::wstring kIsCheckedLauncher = L"is checked launcher ..\\ZARVEN_LAUNCHER.exe";
const Calls kReplacedAndRelaunched = {L"move update over app.asar",    kIsCheckedLauncher, kLaunching,
                                      L"open ..\\ZARVEN_LAUNCHER.exe", kUpdated,           L"close log"};
// Replaced at once, but the shell could not start the launcher: its code is logged.
Calls ReplacedButNotRelaunched(const std::string& code) {
  return Join({kCheckedWhileSettling, Replacement(0, {L"move update over app.asar", kIsCheckedLauncher, kLaunching,
                                                      L"open ..\\ZARVEN_LAUNCHER.exe", Logs(kLaunchFailedLine, code),
                                                      kUpdated, L"close log"})});
}
// Held, cut short or not an image the loader would map: nothing was judged.
Calls LauncherCannotBeRead(std::uint32_t error) { return Failure(Outcome::LauncherUnreadable, std::to_string(error)); }
// Held by another program: one more attempt, after the pause.
const Calls kLauncherCheckedAgainAfterAPause = {L"pause 500 ms", L"check launcher ..\\ZARVEN_LAUNCHER.exe"};
const Calls kReplacementFailure = Failure(Outcome::NotReplaced);
const Calls kNotFound = Failure(Outcome::NoUpdate);
const Calls kNotUsable = Failure(Outcome::Damaged);
Calls CannotBeRead(std::uint32_t error) { return Failure(Outcome::Unreadable, std::to_string(error)); }
const Calls kLauncherWouldNotRun = Failure(Outcome::IntegrityMismatch);
const Calls kChanged = Failure(Outcome::ChangedAfterCheck);
const Calls kLink = Failure(Outcome::UpdateIsLink);
const Calls kReplaced = Failure(Outcome::ReplacedAfterCheck);
const Calls kMisplaced = Failure(Outcome::RenameNotChecked);
Calls Stopped(const std::string& exception) { return Failure(Outcome::Exception, exception); }
// Before the run stops anything.
const Calls kOpenedLog = {kOpenLog, Logs(kStartedLine)};

// A run that stayed in a job says so right after its first line, then runs as any other.
Calls StartNoting(const std::wstring& logged) {
  Calls calls = kStart;
  calls.insert(calls.begin() + 2, logged);
  return calls;
}
const Calls kRefusedInJob = Failure(Outcome::CannotLeaveJob, "5");

constexpr UpdateFileStatus kMissing{.state = UpdateFileState::Missing, .error = kErrorFileNotFound};
constexpr UpdateFileStatus kHeldForWriting{.state = UpdateFileState::Unreadable, .error = kErrorSharingViolation};
constexpr UpdateFileStatus kDamaged{.state = UpdateFileState::Unusable};

const RunCase kRuns[] = {
    {.name = "Replaced",
     .script = {},
     .tail = Join({kCheckedWhileSettling, Replacement(0, kReplacedAndRelaunched)}),
     .exitStatus = 0},
    {.name = "ReplacedButTheLauncherDidNotStart",
     .script = {.launchError = kErrorFileNotFound},
     .tail = ReplacedButNotRelaunched("2"),
     .exitStatus = 0},
    {.name = "LaunchErrorCodeAboveTwoToTheThirtyOne",
     .script = {.launchError = SystemCode{0x80070002u}},
     .tail = ReplacedButNotRelaunched("2147942402"),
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
                .openAgain = UpdateFileStatus{.state = UpdateFileState::Unreadable, .error = kErrorAccessDenied},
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
     .script = {.check = {.state = UpdateFileState::Unreadable, .error = kErrorCrc}},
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
    // Whether the launcher would run the update is then unknown: the old
    // archive stays, and the user tries again later.
    {.name = "LauncherExecutableCutShort",
     .script = {.launcher = {.error = kErrorHandleEof}},
     .tail = Join({kCheckedWhileSettling, LauncherCannotBeRead(38)}),
     .exitStatus = 1},
    // Held past the pause, it gets the update's five attempts, 500 ms apart.
    {.name = "LauncherHeldThroughEveryAttempt",
     .script = {.launcherHeldChecks = 5},
     .tail = Join({kCheckedWhileSettling, kLauncherCheckedAgainAfterAPause, kLauncherCheckedAgainAfterAPause,
                   kLauncherCheckedAgainAfterAPause, kLauncherCheckedAgainAfterAPause, LauncherCannotBeRead(32)}),
     .exitStatus = 1},
    {.name = "LauncherLetGoOfAtTheThirdAttempt",
     .script = {.launcherHeldChecks = 2},
     .tail = Join({kCheckedWhileSettling, kLauncherCheckedAgainAfterAPause, kLauncherCheckedAgainAfterAPause,
                   Replacement(0, kReplacedAndRelaunched)}),
     .exitStatus = 0},
    {.name = "LauncherLetGoOfThenRefusesTheUpdate",
     .script = {.launcher = {.decision = IntegrityDecision::Refuse}, .launcherHeldChecks = 1},
     .tail = Join({kCheckedWhileSettling, kLauncherCheckedAgainAfterAPause, kLauncherWouldNotRun}),
     .exitStatus = 1},
    {.name = "CtrlCWhileTheLauncherIsHeld",
     .script = {.launcherHeldChecks = 5},
     .tail = Join({kCheckedWhileSettling, LauncherCannotBeRead(32)}),
     .exitStatus = 1,
     .ctrlCBeforeTheRun = true},
    // The shell would start what was never judged.
    {.name = "LauncherReplacedBeforeTheRelaunch",
     .script = {.launcherReplaced = true},
     .tail = Join({kCheckedWhileSettling, Replacement(0, Join({{L"move update over app.asar", kIsCheckedLauncher},
                                                               Failure(Outcome::LauncherReplaced)}))}),
     .exitStatus = 0},
    {.name = "ExceptionWhileCheckingTheLauncher",
     .script = {.throwDuring = L"check launcher"},
     .tail = Join({{L"open update app.asar.update", L"check update", L"check launcher ..\\ZARVEN_LAUNCHER.exe"},
                   Stopped("std::bad_alloc")}),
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
                   Replacement(0, {L"move update over app.asar", Logs(kAlreadyInPlaceLine), kIsCheckedLauncher,
                                   kLaunching, L"open ..\\ZARVEN_LAUNCHER.exe", kUpdated, L"close log"})}),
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
     .script = {.check = kDamaged, .marksNotRestored = {.update = kErrorAccessDenied, .target = kErrorUserMappedFile}},
     .tail = Join({kFoundUnusableWhileSettling,
                   {L"release update", Logs(kMarkNotRestoredLine, "app.asar.update", "5"),
                    Logs(kMarkNotRestoredLine, "app.asar", "1224")},
                   Calls(kNotUsable.begin() + 1, kNotUsable.end())}),
     .exitStatus = 1},
    // Started in a folder with nothing to install, it leaves every launcher running.
    {.name = "NothingToInstall",
     .script = {.archivePresent = false, .updatePresent = false},
     .tail = Join({{L"exists app.asar", L"exists app.asar.update"}, Failure(Outcome::NothingHere)}),
     .exitStatus = 1,
     .head = kOpenedLog},
    {.name = "OnlyTheUpdateIsThere",
     .script = {.archivePresent = false},
     .tail = Join({{L"exists app.asar", L"exists app.asar.update", Logs(kKillingLine), L"pause 2000 ms",
                    L"stop ZARVEN_LAUNCHER.exe"},
                   kCheckedWhileSettling,
                   Replacement(0, kReplacedAndRelaunched)}),
     .exitStatus = 0,
     .head = kOpenedLog},
    {.name = "ProcessesThatCouldNotBeEndedAreLogged",
     .script = {.stopReport = {.notEnded = {{1234, kErrorAccessDenied, "open"},
                                            {1240, kErrorInvalidHandle, "terminate"}},
                               .waitError = kErrorInvalidHandle,
                               .listError = kErrorNotEnoughMemory}},
     .tail = Join({{L"log Could not end process 1234 (open: error 5)\n",
                    L"log Could not end process 1240 (terminate: error 6)\n",
                    L"log Could not wait for the ended processes (wait: error 6)\n",
                    L"log Could not list the processes (list: error 8)\n"},
                   kCheckedWhileSettling,
                   Replacement(0, kReplacedAndRelaunched)}),
     .exitStatus = 0},
    // An exception from any step is a failure like the others: the update
    // let go, a line that names it, the box.
    {.name = "ExceptionWhileStopping",
     .script = {.throwDuring = L"stop"},
     .tail = Stopped("std::bad_alloc"),
     .exitStatus = 1},
    {.name = "ExceptionWhileChecking",
     .script = {.throwDuring = L"check update"},
     .tail = Join({{L"open update app.asar.update", L"check update"}, Stopped("std::bad_alloc")}),
     .exitStatus = 1},
    {.name = "ExceptionWhileReplacing",
     .script = {.throwDuring = L"move update over"},
     .tail = Join({kCheckedWhileSettling, Replacement(0, {L"move update over app.asar"}), Stopped("std::bad_alloc")}),
     .exitStatus = 1},
    {.name = "ExceptionOfNoStandardType",
     .script = {.throwDuring = L"check update", .throwsNonStandard = true},
     .tail = Join({{L"open update app.asar.update", L"check update"}, Stopped("unknown")}),
     .exitStatus = 1},
    // The start's answers about the launcher's job.
    {.name = "RefusedInAJobThatEndsItWithTheLauncher",
     .script = {},
     .tail = kRefusedInJob,
     .exitStatus = 1,
     .head = kOpenedLog,
     .job = {.start = JobStart::Refused, .error = kErrorAccessDenied}},
    {.name = "StayedInAJobThatWouldNotEndIt",
     .script = {},
     .tail = Join({kCheckedWhileSettling, Replacement(0, kReplacedAndRelaunched)}),
     .exitStatus = 0,
     .head = StartNoting(Logs(kStayedInJobLine, "5")),
     .job = {.start = JobStart::StayedInJob, .error = kErrorAccessDenied}},
    {.name = "NotToldWhetherInAJob",
     .script = {},
     .tail = Join({kCheckedWhileSettling, Replacement(0, kReplacedAndRelaunched)}),
     .exitStatus = 0,
     .head = StartNoting(Logs(kJobMembershipUnknownLine, "6")),
     .job = {.start = JobStart::MembershipUnknown, .error = kErrorInvalidHandle}},
    {.name = "CopyStillInAJob",
     .script = {},
     .tail = Join({kCheckedWhileSettling, Replacement(0, kReplacedAndRelaunched)}),
     .exitStatus = 0,
     .head = StartNoting(Logs(kCopyStillInJobLine)),
     .job = {.start = JobStart::CopyStillInJob}},
    {.name = "CopyOutOfTheJob",
     .script = {},
     .tail = Join({kCheckedWhileSettling, Replacement(0, kReplacedAndRelaunched)}),
     .exitStatus = 0,
     .job = {.start = JobStart::Copy}},
    {.name = "ExceptionWhileTheLogOpens",
     .script = {.throwDuring = L"open log"},
     .tail = Stopped("std::bad_alloc"),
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

  const int status = RunUpdate(system, GetParam().job);

  EXPECT_EQ(TranscriptText(system.calls), TranscriptText(Join({GetParam().head, GetParam().tail})));
  EXPECT_EQ(status, GetParam().exitStatus);
}

INSTANTIATE_TEST_SUITE_P(Table, UpdateRunOutcome, testing::ValuesIn(kRuns), testing::PrintToStringParamName());

TEST(UpdateRun, LogThatCannotBeOpenedEndsTheRunAtOnce) {
  RecordingUpdateSystem system({.logOpens = false});

  EXPECT_EQ(RunUpdate(system), 1);
  EXPECT_EQ(TranscriptText(system.calls), TranscriptText(Calls{kOpenLog, Box(Outcome::LogNotOpened)}));
}

}  // namespace
