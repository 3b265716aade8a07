// Whole runs of the built updater.exe in a throwaway install folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>

#include "dialogs.h"
#include "unique_handle.h"
#include "install_folder.h"
#include "process_list.h"
#include "polling.h"
#include "process_tree.h"
#include "updater_process.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr char kOldArchive[] = "old archive\r\n\x01\x02";
constexpr char kNewArchive[] = "new archive\n\x03";
constexpr wchar_t kCaption[] = L"Ошибка";

const std::string kStartLines = "=== Updater started ===\r\nKilling ZARVEN_LAUNCHER.exe...\r\n";
const std::string kSuccessLog = kStartLines +
                                "Replacing app.asar...\r\n"
                                "Launching ZARVEN_LAUNCHER.exe...\r\n"
                                "=== Update completed successfully ===\r\n";

std::string Literal(const std::string& text) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(text, special, R"(\$&)");
}

// The relaunched stand-in writes its identifier here, so the test sees it really started.
fs::path PidFile(const InstallFolder& install) { return install.Root() / L"launcher.pids"; }

// The stand-ins the updater started again; ended with their helpers, as the
// test did not start them itself.
class UpdateRunTest : public testing::Test {
 protected:
  void TearDown() override {
    for (DWORD launcher : RunningCopiesOf(install_.Launcher())) EndProcessTree(launcher);
  }

  InstallFolder install_;
  ScopedEnvironmentVariable relaunchedLauncherArguments_{
      L"STAND_IN_LAUNCHER_ARGS", L"--children 1 --grandchildren 1 --pid-file \"" + PidFile(install_).wstring() + L"\""};
};

struct RunCase {
  const char* name;
  bool oldArchivePresent;
  bool updatePresent;
  bool launcherPresent;
  bool targetLockedThroughout;
  DWORD exitCode;
  std::string logPattern;            // the whole log, CR LF line ends
  const wchar_t* messageBox;         // text under the caption "Ошибка"; nullptr: none
  bool shellErrorDialog;             // the shell's own box for a file it cannot open
  std::chrono::milliseconds pauses;  // from the first pause to the end of the run
  bool archiveReplaced;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RunCase& run, std::ostream* out) { *out << run.name; }

class UpdateRunOutcomeTest : public UpdateRunTest, public testing::WithParamInterface<RunCase> {};

TEST_P(UpdateRunOutcomeTest, LogExitStatusBoxesAndFilesMatchTheCase) {
  const RunCase& run = GetParam();
  if (run.oldArchivePresent) install_.Write(L"app.asar", kOldArchive);
  if (run.updatePresent) install_.Write(L"app.asar.update", kNewArchive);
  if (!run.launcherPresent) fs::remove(install_.Launcher());
  // Open without delete sharing, which no rename over the file can get past.
  const UniqueFileHandle lock(run.targetLockedThroughout
                                  ? CreateFileW((install_.Resources() / L"app.asar").c_str(), GENERIC_READ,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr)
                                  : INVALID_HANDLE_VALUE);
  ASSERT_EQ(run.targetLockedThroughout, static_cast<bool>(lock));

  const Process updater = StartUpdater(install_);
  ASSERT_TRUE(updater) << "cannot start updater.exe: error " << GetLastError();
  const auto firstPause = WaitUntilLogHeld(install_, 10s);
  ASSERT_TRUE(firstPause) << "updater.exe never held its log";
  std::optional<std::string> logWhileBoxOpen;
  const Outcome outcome =
      AnswerDialogsUntilExit(updater, 30s, [&] { logWhileBoxOpen = install_.Read(L"updater.log"); });

  ASSERT_EQ(outcome.exitCode, run.exitCode);
  const auto log = install_.Read(L"updater.log");
  ASSERT_TRUE(log);
  EXPECT_TRUE(std::regex_match(*log, std::regex(run.logPattern))) << *log;

  const auto runTime = outcome.ended - *firstPause;
  EXPECT_GE(runTime, run.pauses - 30ms);
  // The next retry would come 500 ms later.
  EXPECT_LT(runTime, run.pauses + 400ms);

  const auto fileIf = [](bool present, const char* bytes) {
    return present ? std::optional<std::string>(bytes) : std::nullopt;
  };
  EXPECT_EQ(install_.Read(L"app.asar"),
            run.archiveReplaced ? fileIf(true, kNewArchive) : fileIf(run.oldArchivePresent, kOldArchive));
  EXPECT_EQ(install_.Read(L"app.asar.update"), fileIf(run.updatePresent && !run.archiveReplaced, kNewArchive));
  const bool relaunched = run.archiveReplaced && run.launcherPresent;
  EXPECT_EQ(RunningCopiesOf(install_.Launcher()).size(), relaunched ? 1u : 0u);

  if (!DisplayAvailable()) {
    EXPECT_TRUE(outcome.dialogs.empty());
    if (run.messageBox || run.shellErrorDialog) GTEST_SKIP() << kNoDisplay;
    return;
  }
  if (run.messageBox) {
    ASSERT_EQ(outcome.dialogs.size(), 1u);
    EXPECT_EQ(outcome.dialogs[0].caption, kCaption);
    EXPECT_EQ(outcome.dialogs[0].text, run.messageBox);
    EXPECT_EQ(logWhileBoxOpen, log) << "the log must be complete on disk while the box waits";
  } else if (run.shellErrorDialog) {
    ASSERT_EQ(outcome.dialogs.size(), 1u);
    EXPECT_NE(outcome.dialogs[0].caption, kCaption);
  } else {
    EXPECT_TRUE(outcome.dialogs.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, UpdateRunOutcomeTest,
    testing::Values(
        RunCase{"NoOldArchive", false, true, true, false, 0, Literal(kSuccessLog), nullptr, false, 4000ms, true},
        RunCase{"UpdateMissing", true, false, true, false, 1,
                Literal(kStartLines + "Error: app.asar.update not found!\r\n"), L"Файл обновления не найден", false,
                4000ms, false},
        RunCase{
            "TargetLockedLongerThanTheAttempts", true, true, true, true, 1,
            Literal(kStartLines + "Replacing app.asar...\r\nFailed to replace app.asar after multiple attempts\r\n"),
            L"Не удалось заменить app.asar", false, 6500ms, false},
        RunCase{"LauncherMissing", true, true, false, false, 0,
                Literal(kStartLines + "Replacing app.asar...\r\nLaunching ZARVEN_LAUNCHER.exe...\r\n") +
                    "Failed to launch launcher: [0-9]+\r\n" + Literal("=== Update completed successfully ===\r\n"),
                nullptr, true, 4000ms, true}),
    [](const testing::TestParamInfo<RunCase>& row) { return std::string(row.param.name); });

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

  const Outcome outcome = AnswerDialogsUntilExit(*updater, 30s);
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
  EXPECT_TRUE(WaitUntil([&] { return (pids = ReadBytes(PidFile(install_))) && pids->ends_with('\n'); }, 5s));
  EXPECT_EQ(pids, std::to_string(relaunched[0]) + "\r\n");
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
  const Outcome secondOutcome = AnswerDialogsUntilExit(second, 30s, [&] { firstStillWorking = first.IsRunning(); });
  if (secondOutcome.dialogs.empty()) firstStillWorking = first.IsRunning();
  ASSERT_EQ(secondOutcome.exitCode, 1u);
  EXPECT_TRUE(firstStillWorking) << "the second updater must fail at once, not wait for the log";

  const Outcome firstOutcome = AnswerDialogsUntilExit(first, 30s);
  EXPECT_EQ(firstOutcome.exitCode, 0u);
  EXPECT_EQ(install_.Read(L"updater.log"), kSuccessLog);
  EXPECT_EQ(install_.Read(L"app.asar"), kNewArchive);

  if (!DisplayAvailable()) GTEST_SKIP() << kNoDisplay;
  ASSERT_EQ(secondOutcome.dialogs.size(), 1u);
  EXPECT_EQ(secondOutcome.dialogs[0].caption, kCaption);
  EXPECT_EQ(secondOutcome.dialogs[0].text, L"Не удалось открыть лог-файл");
}

}  // namespace
