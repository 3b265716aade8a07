// Whole runs of the built updater.exe in a throwaway install folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>

#include "dialogs.h"
#include "expected_log.h"
#include "install_folder.h"
#include "named_case.h"
#include "polling.h"
#include "process_list.h"
#include "process_tree.h"
#include "unique_handle.h"
#include "updater_process.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kOldArchive = ArchiveHolding("old archive\r\n\x01\x02");
const std::string kNewArchive = ArchiveHolding("new archive\n\x03");
constexpr wchar_t kCaption[] = L"Ошибка";

class UpdateRunTest : public testing::Test {
 protected:
  const UpdaterInstall updaterInstall_{L"--children 1 --grandchildren 1"};
  const InstallFolder& install_ = updaterInstall_.Folder();
};

// What waits in the install folder as "app.asar.update".
enum class Update { Archive, Absent, Empty, Folder };

struct RunCase {
  const char* name;
  bool oldArchivePresent = true;
  Update update = Update::Archive;
  bool launcherPresent = true;
  bool targetLockedThroughout = false;
  bool updateHeldForWritingThroughout = false;
  bool updateMarkedReadOnly = false;
  DWORD exitCode = 0;
  std::string logPattern;                     // the whole log, CR LF line ends
  const wchar_t* messageBox = nullptr;        // text under the caption "Ошибка"; nullptr: none
  bool shellErrorDialog = false;              // the shell's own box for a file it cannot open
  std::chrono::milliseconds pauses = 4000ms;  // from the first pause to the end of the run
  bool archiveReplaced = false;
};

using test_support::PrintTo;

class UpdateRunOutcomeTest : public UpdateRunTest, public testing::WithParamInterface<RunCase> {};

TEST_P(UpdateRunOutcomeTest, LogExitStatusBoxesAndFilesMatchTheCase) {
  const RunCase& run = GetParam();
  if (run.oldArchivePresent) install_.Write(L"app.asar", kOldArchive);
  if (run.update == Update::Archive) install_.Write(L"app.asar.update", kNewArchive);
  if (run.update == Update::Empty) install_.Write(L"app.asar.update", "");
  if (run.update == Update::Folder) fs::create_directory(install_.Resources() / L"app.asar.update");
  if (!run.launcherPresent) fs::remove(install_.Launcher());
  // Open without delete sharing, which no rename over the file can get past.
  const UniqueFileHandle lock(run.targetLockedThroughout
                                  ? CreateFileW((install_.Resources() / L"app.asar").c_str(), GENERIC_READ,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr)
                                  : INVALID_HANDLE_VALUE);
  ASSERT_EQ(run.targetLockedThroughout, static_cast<bool>(lock));
  // As a download manager that has not finished writing it.
  const UniqueFileHandle writer(run.updateHeldForWritingThroughout
                                    ? CreateFileW((install_.Resources() / L"app.asar.update").c_str(), GENERIC_WRITE,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                  OPEN_EXISTING, 0, nullptr)
                                    : INVALID_HANDLE_VALUE);
  ASSERT_EQ(run.updateHeldForWritingThroughout, static_cast<bool>(writer));
  if (run.updateMarkedReadOnly) {
    ASSERT_TRUE(SetFileAttributesW((install_.Resources() / L"app.asar.update").c_str(), FILE_ATTRIBUTE_READONLY));
  }

  const Process updater = StartUpdater(install_);
  ASSERT_TRUE(updater) << "cannot start updater.exe: error " << GetLastError();
  const auto firstPause = WaitUntilLogHeld(install_, 10s);
  ASSERT_TRUE(firstPause) << "updater.exe never held its log";
  auto workDone = WhenWorkDone(install_, 30s);
  std::optional<std::string> logWhileBoxOpen;
  // Held while the box waits, the update could be neither fetched again nor removed until the user clicks.
  std::optional<DWORD> updateOpenError;
  const auto openUpdateForWritingAndDeleting = [&] {
    const UniqueFileHandle other(
        CreateFileW((install_.Resources() / L"app.asar.update").c_str(), GENERIC_WRITE | DELETE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr));
    updateOpenError = other ? 0 : GetLastError();
  };
  const SeenRun outcome = AnswerDialogsUntilExit(updater, 30s, [&] {
    logWhileBoxOpen = install_.Read(L"updater.log");
    openUpdateForWritingAndDeleting();
  });
  const auto runEnded = workDone.get();

  ASSERT_EQ(outcome.exitCode, run.exitCode);
  const auto log = install_.Read(L"updater.log");
  ASSERT_TRUE(log);
  EXPECT_TRUE(std::regex_match(*log, std::regex(run.logPattern))) << *log;

  ASSERT_TRUE(runEnded) << "the run neither replaced the archive nor closed its log";
  // The shell's own dialog for a missing launcher comes before the log is closed.
  const auto runTime = std::min(*runEnded, outcome.ended) - *firstPause;
  // Its pauses are served in full. That no more of them come is the run
  // table's to show, on a clock of its own: a loaded machine only slows a real run.
  EXPECT_GE(runTime, run.pauses - 30ms);

  const auto fileIf = [](bool present, const std::string& bytes) {
    return present ? std::optional<std::string>(bytes) : std::nullopt;
  };
  EXPECT_EQ(install_.Read(L"app.asar"),
            run.archiveReplaced ? fileIf(true, kNewArchive) : fileIf(run.oldArchivePresent, kOldArchive));
  // An update that is not used stays exactly as it was.
  EXPECT_EQ(install_.Read(L"app.asar.update"),
            run.update == Update::Empty ? fileIf(true, "")
                                        : fileIf(run.update == Update::Archive && !run.archiveReplaced, kNewArchive));
  EXPECT_EQ(fs::is_directory(install_.Resources() / L"app.asar.update"), run.update == Update::Folder);
  if (run.updateMarkedReadOnly && !run.archiveReplaced) {
    EXPECT_NE(GetFileAttributesW((install_.Resources() / L"app.asar.update").c_str()) & FILE_ATTRIBUTE_READONLY, 0u)
        << "a refused update keeps its read-only mark";
  }
  const bool relaunched = run.archiveReplaced && run.launcherPresent;
  EXPECT_EQ(RunningCopiesOf(install_.Launcher()).size(), relaunched ? 1u : 0u);

  ASSERT_TRUE(DisplayAvailable()) << kNoDisplay;
  if (run.messageBox) {
    ASSERT_EQ(outcome.dialogs.size(), 1u);
    EXPECT_EQ(outcome.dialogs[0].caption, kCaption);
    EXPECT_EQ(outcome.dialogs[0].text, run.messageBox);
    EXPECT_EQ(logWhileBoxOpen, log) << "the log must be complete on disk while the box waits";
    if ((run.update == Update::Archive || run.update == Update::Empty) && !run.updateMarkedReadOnly) {
      EXPECT_EQ(updateOpenError, 0u) << "the update must be let go before the box";
    }
  } else if (run.shellErrorDialog) {
    ASSERT_EQ(outcome.dialogs.size(), 1u);
    EXPECT_NE(outcome.dialogs[0].caption, kCaption);
  } else {
    EXPECT_TRUE(outcome.dialogs.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, UpdateRunOutcomeTest,
    testing::Values(RunCase{.name = "NoOldArchive",
                            .oldArchivePresent = false,
                            .logPattern = Literal(kSuccessLog),
                            .archiveReplaced = true},
                    RunCase{.name = "UpdateMissing",
                            .update = Update::Absent,
                            .exitCode = 1,
                            .logPattern = Literal(kLogUpToTheStop + InLog(Outcome::NoUpdate)),
                            .messageBox = RowOf(Outcome::NoUpdate).box},
                    // An interrupted download, and a folder where the file should be.
                    RunCase{.name = "UpdateEmpty",
                            .update = Update::Empty,
                            .exitCode = 1,
                            .logPattern = Literal(kLogUpToTheStop + InLog(Outcome::Damaged)),
                            .messageBox = RowOf(Outcome::Damaged).box},
                    RunCase{.name = "UpdateIsAFolder",
                            .update = Update::Folder,
                            .exitCode = 1,
                            .logPattern = Literal(kLogUpToTheStop + InLog(Outcome::Damaged)),
                            .messageBox = RowOf(Outcome::Damaged).box},
                    // Open for writing elsewhere at both ends of the pause: what it holds is not yet the update.
                    RunCase{.name = "UpdateHeldForWritingThroughout",
                            .updateHeldForWritingThroughout = true,
                            .exitCode = 1,
                            .logPattern = Literal(kLogUpToTheStop + InLog(Outcome::Unreadable, "32")),
                            .messageBox = RowOf(Outcome::Unreadable).box},
                    // Windows opens it for writing only once the mark is cleared (Wine lets root write it as it is).
                    RunCase{.name = "UpdateMarkedReadOnly",
                            .updateMarkedReadOnly = true,
                            .logPattern = Literal(kSuccessLog),
                            .archiveReplaced = true},
                    // Refused, it is left as it came, mark and all.
                    RunCase{.name = "RefusedUpdateMarkedReadOnly",
                            .update = Update::Empty,
                            .updateMarkedReadOnly = true,
                            .exitCode = 1,
                            .logPattern = Literal(kLogUpToTheStop + InLog(Outcome::Damaged)),
                            .messageBox = RowOf(Outcome::Damaged).box},
                    // Each attempt's code on a line of its own.
                    RunCase{.name = "TargetLockedLongerThanTheAttempts",
                            .targetLockedThroughout = true,
                            .exitCode = 1,
                            .logPattern = Literal(kLogUpToTheReplacement) + FailedRenamePattern("[1-5]") + "{5}" +
                                          Literal(InLog(Outcome::NotReplaced)),
                            .messageBox = RowOf(Outcome::NotReplaced).box,
                            .pauses = 6500ms},
                    RunCase{.name = "LauncherMissing",
                            .launcherPresent = false,
                            .logPattern = Literal(kLogUpToTheReplacement + InLog(kLaunchingLine)) +
                                          PatternOf(kLaunchFailedLine, "[0-9]+") + Literal(InLog(Outcome::Updated)),
                            .shellErrorDialog = true,
                            .archiveReplaced = true}),
    testing::PrintToStringParamName());

// The usual way: a running launcher starts the updater, and another launcher
// tree runs beside it. Both trees must end, the updater itself must not.
TEST_F(UpdateRunTest, EndsEveryLauncherTreeButItselfReplacesTheArchiveAndRelaunches) {
  install_.Write(L"app.asar", kOldArchive);
  install_.Write(L"app.asar.update", kNewArchive);
  auto other = StartProcessTree(install_.Launcher(), L"--children 2 --grandchildren 1", 4, install_.Resources());
  ASSERT_TRUE(other);
  const std::wstring startUpdater = L"--children 1 --grandchildren 2 --start \"" +
                                    BuiltProgram(L"updater.exe").wstring() + L"\" --start-in \"" +
                                    install_.Resources().wstring() + L"\"";
  auto parent = StartProcessTree(install_.Launcher(), startUpdater, 4, install_.Resources());
  ASSERT_TRUE(parent);

  std::vector<const Process*> launcherTrees{&other->root, &parent->root};
  const Process* updater = nullptr;
  for (auto* tree : {&*other, &*parent}) {
    for (const TreeMember& member : tree->descendants) {
      if (member.entry.imageName == L"updater.exe") {
        updater = &member.process;
      } else {
        launcherTrees.push_back(&member.process);
      }
    }
  }
  ASSERT_NE(updater, nullptr);
  ASSERT_EQ(launcherTrees.size(), 2u + 4u + 3u) << "two launchers, their helpers and the helpers' children";

  const SeenRun outcome = AnswerDialogsUntilExit(*updater, 30s);
  ASSERT_EQ(outcome.exitCode, 0u);
  EXPECT_TRUE(outcome.dialogs.empty());
  EXPECT_EQ(install_.Read(L"updater.log"), kSuccessLog);
  EXPECT_EQ(install_.Read(L"app.asar"), kNewArchive);
  EXPECT_FALSE(install_.Read(L"app.asar.update"));

  for (const Process* process : launcherTrees) {
    EXPECT_EQ(process->WaitForExit(0ms), 1u) << "process " << process->Id() << " was not terminated with exit code 1";
  }
  const auto relaunched = RunningCopiesOf(install_.Launcher());
  ASSERT_EQ(relaunched.size(), 1u);
  std::optional<std::string> pids;
  EXPECT_TRUE(WaitUntil([&] { return (pids = ReadBytes(install_.LauncherPidFile())) && pids->ends_with('\n'); }, 5s));
  EXPECT_EQ(pids, std::to_string(relaunched[0]) + "\r\n");
  // A launcher started hidden would look to the user as an update that never finished.
  EXPECT_EQ(ReadBytes(install_.LauncherShowFile()), std::to_string(SW_SHOWNORMAL) + "\r\n")
      << "the relaunch must ask for a normal window";
}

// Started where there is nothing to install (a downloads folder, a wrong
// working folder), it must not stop the launchers that run elsewhere.
TEST_F(UpdateRunTest, NothingToInstallStopsNoLauncher) {
  auto launcher = StartProcessTree(install_.Launcher(), L"--children 1 --grandchildren 0", 1, install_.Resources());
  ASSERT_TRUE(launcher);

  const Process updater = StartUpdater(install_);
  ASSERT_TRUE(updater) << "cannot start updater.exe: error " << GetLastError();
  const SeenRun outcome = AnswerDialogsUntilExit(updater, 30s);

  ASSERT_EQ(outcome.exitCode, 1u);
  EXPECT_EQ(install_.Read(L"updater.log"), InLog(kStartedLine) + InLog(Outcome::NothingHere));
  EXPECT_TRUE(launcher->root.IsRunning());
  for (const TreeMember& member : launcher->descendants) EXPECT_TRUE(member.process.IsRunning());
  ASSERT_TRUE(DisplayAvailable()) << kNoDisplay;
  ASSERT_EQ(outcome.dialogs.size(), 1u);
  EXPECT_EQ(outcome.dialogs[0].text, BoxOf(Outcome::NothingHere));
}

// Only one updater may work in an install at a time; the log decides which.
TEST_F(UpdateRunTest, SecondUpdaterCannotOpenTheLogAndLeavesTheFirstAlone) {
  install_.Write(L"app.asar", kOldArchive);
  install_.Write(L"app.asar.update", kNewArchive);
  const Process first = StartUpdater(install_);
  ASSERT_TRUE(first);
  ASSERT_TRUE(WaitUntilLogHeld(install_, 10s));

  const Process second = StartUpdater(install_);
  ASSERT_TRUE(second);
  // Its box may take seconds to come up: the first must still work when it does.
  bool firstStillWorking = false;
  const SeenRun secondOutcome = AnswerDialogsUntilExit(second, 30s, [&] { firstStillWorking = first.IsRunning(); });
  if (secondOutcome.dialogs.empty()) firstStillWorking = first.IsRunning();
  ASSERT_EQ(secondOutcome.exitCode, 1u);
  EXPECT_TRUE(firstStillWorking) << "the second updater must fail at once, not wait for the log";

  const SeenRun firstOutcome = AnswerDialogsUntilExit(first, 30s);
  EXPECT_EQ(firstOutcome.exitCode, 0u);
  EXPECT_EQ(install_.Read(L"updater.log"), kSuccessLog);
  EXPECT_EQ(install_.Read(L"app.asar"), kNewArchive);

  ASSERT_TRUE(DisplayAvailable()) << kNoDisplay;
  ASSERT_EQ(secondOutcome.dialogs.size(), 1u);
  EXPECT_EQ(secondOutcome.dialogs[0].caption, kCaption);
  EXPECT_EQ(secondOutcome.dialogs[0].text, BoxOf(Outcome::LogNotOpened));
}

// A scanner on a fresh download, sharing reading and writing but not
// deletion, that lets go half a second after the second pause: the update
// gets the attempts app.asar gets, and is installed.
TEST_F(UpdateRunTest, UpdateLetGoOfAfterThePauseIsInstalled) {
  install_.Write(L"app.asar", kOldArchive);
  install_.Write(L"app.asar.update", kNewArchive);
  UniqueFileHandle scanner(CreateFileW((install_.Resources() / L"app.asar.update").c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(scanner);
  const Process updater = StartUpdater(install_);
  ASSERT_TRUE(updater);
  const auto started = WaitUntilLogHeld(install_, 10s);
  ASSERT_TRUE(started) << "updater.exe never held its log";
  // The run's two pauses end 4 s after its log was taken at the soonest.
  const auto letGo = std::chrono::ceil<std::chrono::milliseconds>(*started + 4500ms - std::chrono::steady_clock::now());
  if (letGo > 0ms) Sleep(static_cast<DWORD>(letGo.count()));
  scanner.Reset();
  const SeenRun outcome = AnswerDialogsUntilExit(updater, 30s);

  EXPECT_EQ(outcome.exitCode, 0u);
  EXPECT_TRUE(outcome.dialogs.empty());
  EXPECT_EQ(install_.Read(L"updater.log"), kSuccessLog);
  EXPECT_EQ(install_.Read(L"app.asar"), kNewArchive);
}

// A run ended from outside (its console closed, or killed) leaves every line
// it wrote: here it is killed while it retries a replacement that cannot be done.
TEST_F(UpdateRunTest, KilledRunLeavesEveryLineItWrote) {
  install_.Write(L"app.asar", kOldArchive);
  install_.Write(L"app.asar.update", kNewArchive);
  const UniqueFileHandle lock(CreateFileW((install_.Resources() / L"app.asar").c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(lock);
  const Process updater = StartUpdater(install_);
  ASSERT_TRUE(updater);
  // Killed once the log shows the retries have begun, as slow as the machine may be;
  // the lines of attempts already failed may follow.
  const std::string& logWhenKilled = kLogUpToTheReplacement;
  ASSERT_TRUE(WaitUntil([&] { return ListedLogSize(install_) >= logWhenKilled.size(); }, 30s));
  ASSERT_TRUE(updater.IsRunning());
  ASSERT_TRUE(TerminateProcess(updater.Get(), 9));
  ASSERT_EQ(updater.WaitForExit(5s), 9u);

  const auto log = install_.Read(L"updater.log");
  ASSERT_TRUE(log);
  // Every line whole, the attempts' included.
  EXPECT_TRUE(std::regex_match(*log, std::regex(Literal(logWhenKilled) + FailedRenamePattern("[1-5]") + "*"))) << *log;
  EXPECT_EQ(install_.Read(L"app.asar"), kOldArchive);
  EXPECT_EQ(install_.Read(L"app.asar.update"), kNewArchive);
}

}  // namespace
