// Real Ctrl+C events. Wine has a console, and so delivers them, only when the
// program runs in a terminal: these tests run inside a pseudo-terminal.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include "console_handler.h"
#include "dialogs.h"
#include "expected_log.h"
#include "install_folder.h"
#include "polling.h"
#include "process_list.h"
#include "process_tree.h"
#include "stop_flag.h"
#include "unique_handle.h"
#include "unique_resource.h"
#include "updater_process.h"

namespace {

using namespace std::chrono_literals;

constexpr char kNoConsole[] = "no console to send Ctrl+C through: run inside a terminal";

// Ctrl+C goes to every process of the console, the test's own included.
BOOL WINAPI IgnoreCtrlC(DWORD ctrlType) { return ctrlType == CTRL_C_EVENT; }

// Installed for the scope that keeps what this returns.
[[nodiscard]] auto InstallCtrlHandler(PHANDLER_ROUTINE handler) {
  SetConsoleCtrlHandler(handler, TRUE);
  return ScopeExit([handler] { SetConsoleCtrlHandler(handler, FALSE); });
}

TEST(CtrlC, FromTheConsoleSetsTheStopFlag) {
  g_shouldExit = false;
  const auto handler = InstallCtrlHandler(ConsoleHandler);
  if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) GTEST_SKIP() << kNoConsole;
  EXPECT_TRUE(WaitUntil([] { return g_shouldExit.load(); }, 2s));
  g_shouldExit = false;
}

// Ctrl+C in the first pause: nothing is terminated, and with the update
// present the replacement gives up without an attempt.
TEST(CtrlC, DuringTheFirstPauseEndsOnTheReplacementFailureWithTheLauncherUntouched) {
  const InstallFolder install;
  install.Write(L"app.asar", ArchiveHolding("old"));
  install.Write(L"app.asar.update", ArchiveHolding("new"));
  auto launcher = StartProcessTree(install.Launcher(), L"--children 1 --grandchildren 1", 2, install.Resources());
  ASSERT_TRUE(launcher);
  const auto ignore = InstallCtrlHandler(IgnoreCtrlC);

  const Process updater = StartUpdater(install);
  ASSERT_TRUE(updater);
  const auto firstPause = WaitUntilLogHeld(install, 10s);
  ASSERT_TRUE(firstPause);
  if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) GTEST_SKIP() << kNoConsole;
  ASSERT_LT(std::chrono::steady_clock::now() - *firstPause, 1500ms) << "Ctrl+C came too late to hit the first pause";
  auto workDone = WhenWorkDone(install, 30s);
  const SeenRun outcome = AnswerDialogsUntilExit(updater, 30s);
  const auto runEnded = workDone.get();
  ASSERT_TRUE(runEnded);

  EXPECT_EQ(outcome.exitCode, 1u);
  EXPECT_EQ(install.Read(L"updater.log"), kLogUpToTheReplacement + InLog(Outcome::NotReplaced));
  // Both fixed pauses in full; that no retry pause follows is the run table's to show.
  EXPECT_GE(*runEnded - *firstPause, 3970ms);
  EXPECT_EQ(install.Read(L"app.asar"), ArchiveHolding("old"));
  EXPECT_EQ(install.Read(L"app.asar.update"), ArchiveHolding("new"));
  EXPECT_TRUE(launcher->root.IsRunning());
  for (const TreeMember& member : launcher->descendants) EXPECT_TRUE(member.process.IsRunning());
  ASSERT_TRUE(DisplayAvailable()) << kNoDisplay;
  ASSERT_EQ(outcome.dialogs.size(), 1u);
  EXPECT_EQ(outcome.dialogs[0].caption, L"Ошибка");
  EXPECT_EQ(outcome.dialogs[0].text, BoxOf(Outcome::NotReplaced));
}

// Started in a job that would end it with the launcher, the updater runs as a
// copy of itself outside the job, on the same console: Ctrl+C reaches the
// copy, and the first process, which waits for it, outlives it and passes on
// its status.
TEST(CtrlC, InALaunchersJobReachesTheCopy) {
  const InstallFolder install;
  install.Write(L"app.asar", ArchiveHolding("old"));
  install.Write(L"app.asar.update", ArchiveHolding("new"));
  const UniqueProcessHandle job = KillOnCloseJob();
  ASSERT_TRUE(job);
  const auto ignore = InstallCtrlHandler(IgnoreCtrlC);
  const Process updater = StartUpdaterInJob(install, job.Get());
  ASSERT_TRUE(updater);

  const auto firstPause = WaitUntilLogHeld(install, 10s);
  ASSERT_TRUE(firstPause);
  const auto children = DescendantsOf(ListProcesses(), updater.Id());
  ASSERT_EQ(children.size(), 1u) << "the updater did not start its copy";
  const Process copy = Process::Open(children[0].processId);
  ASSERT_TRUE(copy);
  if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) GTEST_SKIP() << kNoConsole;
  ASSERT_LT(std::chrono::steady_clock::now() - *firstPause, 1500ms) << "Ctrl+C came too late to hit the first pause";

  const SeenRun outcome = AnswerDialogsUntilExit(copy, 30s);
  EXPECT_EQ(outcome.exitCode, 1u);
  EXPECT_EQ(updater.WaitForExit(5s), 1u) << "the first process did not pass on its copy's status";
  EXPECT_EQ(install.Read(L"updater.log"), kLogUpToTheReplacement + InLog(Outcome::NotReplaced));
  EXPECT_EQ(install.Read(L"app.asar"), ArchiveHolding("old"));
  EXPECT_EQ(install.Read(L"app.asar.update"), ArchiveHolding("new"));
}

// A launcher may start the updater in a new process group, which starts it
// with Ctrl+C ignored: the updater hears it again, and Ctrl+C during the
// attempts gives up those left.
TEST(CtrlC, InANewProcessGroupGivesUpTheAttemptsLeft) {
  const InstallFolder install;
  install.Write(L"app.asar", ArchiveHolding("old"));
  install.Write(L"app.asar.update", ArchiveHolding("new"));
  // Open without delete sharing, which no rename over the file can get past.
  const UniqueFileHandle lock(CreateFileW((install.Resources() / L"app.asar").c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(lock);
  const auto ignore = InstallCtrlHandler(IgnoreCtrlC);

  const Process updater = StartUpdater(install, CREATE_NEW_PROCESS_GROUP);
  ASSERT_TRUE(updater);
  const std::string firstAttemptFailed = kLogUpToTheReplacement + StartOf(kReplaceAttemptFailedLine, "1", "rename");
  // The last look that did not find it came before the line was written.
  auto notYetFailed = std::chrono::steady_clock::now();
  ASSERT_TRUE(WaitUntil(
      [&] {
        if (ListedLogSize(install) >= firstAttemptFailed.size()) return true;
        notYetFailed = std::chrono::steady_clock::now();
        return false;
      },
      30s));
  // To its group alone, which it leads, as a launcher would send it.
  if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, updater.Id())) GTEST_SKIP() << kNoConsole;
  // The four attempts left take 2 s.
  ASSERT_LT(std::chrono::steady_clock::now() - notYetFailed, 1000ms) << "Ctrl+C came too late to find attempts left";
  const SeenRun outcome = AnswerDialogsUntilExit(updater, 30s);

  EXPECT_EQ(outcome.exitCode, 1u);
  const auto log = install.Read(L"updater.log");
  ASSERT_TRUE(log);
  const std::string lastLine = InLog(Outcome::NotReplaced);
  ASSERT_TRUE(log->ends_with(lastLine)) << *log;
  EXPECT_TRUE(std::regex_match(log->substr(0, log->size() - lastLine.size()),
                               std::regex(Literal(kLogUpToTheReplacement) + FailedRenamePattern("[1-4]") + "{1,4}")))
      << *log;
  EXPECT_EQ(install.Read(L"app.asar.update"), ArchiveHolding("new"));
  ASSERT_TRUE(DisplayAvailable()) << kNoDisplay;
  ASSERT_EQ(outcome.dialogs.size(), 1u);
  EXPECT_EQ(outcome.dialogs[0].text, BoxOf(Outcome::NotReplaced));
}

}  // namespace
