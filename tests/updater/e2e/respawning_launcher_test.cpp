// Whole updater runs against launchers whose processes start others while
// they are being stopped: nothing of the old tree may be left afterwards.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "dialogs.h"
#include "install_folder.h"
#include "named_case.h"
#include "polling.h"
#include "process_termination.h"
#include "process_tree.h"
#include "toolhelp_process_table.h"
#include "updater_process.h"

namespace {

using namespace std::chrono_literals;

struct RespawnCase {
  const char* name;
  const wchar_t* launcherArguments;
  std::size_t descendantsAtStart;
};

using test_support::PrintTo;

class RespawningLauncherTest : public testing::TestWithParam<RespawnCase> {
 protected:
  // The launcher started again after the update has no helpers, so every
  // helper still running afterwards belongs to the old tree.
  const UpdaterInstall updaterInstall_{L"--children 0 --grandchildren 0"};
  const InstallFolder& install_ = updaterInstall_.Folder();
};

TEST_P(RespawningLauncherTest, UpdateEndsTheWholeOldTreeAndRelaunchesOnce) {
  install_.Write(L"app.asar", ArchiveHolding("old"));
  install_.Write(L"app.asar.update", ArchiveHolding("new"));
  auto launcher = StartProcessTree(install_.Launcher(), GetParam().launcherArguments, GetParam().descendantsAtStart,
                                   install_.Resources());
  ASSERT_TRUE(launcher);

  const Process updater = StartUpdater(install_);
  ASSERT_TRUE(updater);
  // A run that never ends is the fault this guards against: the bound is
  // generous, a normal run takes a little over 4 s.
  const SeenRun outcome = AnswerDialogsUntilExit(updater, 60s);
  ASSERT_EQ(outcome.exitCode, 0u) << "the updater did not finish";
  EXPECT_TRUE(outcome.dialogs.empty());
  EXPECT_EQ(install_.Read(L"app.asar"), ArchiveHolding("new"));

  EXPECT_EQ(launcher->root.WaitForExit(0ms), 1u);
  std::vector<DWORD> helpersLeft;
  // Terminated processes may take a moment to leave the list.
  EXPECT_TRUE(WaitUntil([&] { return (helpersLeft = RunningCopiesOf(install_.Helper())).empty(); }, 5s))
      << helpersLeft.size() << " helpers of the old launcher still run";
  std::optional<std::string> pids;
  ASSERT_TRUE(WaitUntil([&] { return (pids = ReadBytes(install_.LauncherPidFile())) && pids->ends_with('\n'); }, 5s));
  const auto launchers = RunningCopiesOf(install_.Launcher());
  ASSERT_EQ(launchers.size(), 1u) << "only the relaunched launcher may run";
  EXPECT_EQ(*pids, std::to_string(launchers[0]) + "\r\n");
}

// A launcher that restarts each helper as it ends, with helpers that start a
// process every 10 ms, is often ended while one of them creates a process,
// which the next pass lists still being created: ending that process
// crashes Wine's server, and every program of the prefix ends with it
// (wine-test fails a test whose prefix's server did not last). Each round is
// one chance of that race; the tree must end whole every time.
TEST(RestartingLauncherStop, EndsTheWholeTreeRoundAfterRound) {
  const InstallFolder install;
  constexpr int kRounds = 30;
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    auto launcher = StartProcessTree(install.Launcher(),
                                     L"--children 2 --grandchildren 0 --restart-helpers 1 --helper-spawn-every-ms 10",
                                     4, install.Resources());
    ASSERT_TRUE(launcher);

    ToolhelpProcessTable table;
    const StopReport report = StopProcessTrees(table, L"ZARVEN_LAUNCHER.exe");

    EXPECT_TRUE(report.notEnded.empty());
    ASSERT_EQ(launcher->root.WaitForExit(1s), 1u);
    std::vector<DWORD> helpersLeft;
    ASSERT_TRUE(WaitUntil([&] { return (helpersLeft = RunningCopiesOf(install.Helper())).empty(); }, 5s))
        << helpersLeft.size() << " helpers still run";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Launchers, RespawningLauncherTest,
    testing::Values(
        // Restarts each helper (with its own child) as soon as it ends.
        RespawnCase{.name = "RestartsItsHelpers",
                    .launcherArguments = L"--children 3 --grandchildren 1 --restart-helpers 1",
                    .descendantsAtStart = 6},
        // Each helper starts another process every 100 ms.
        RespawnCase{.name = "HelpersKeepSpawning",
                    .launcherArguments = L"--children 2 --grandchildren 0 --helper-spawn-every-ms 100",
                    .descendantsAtStart = 6},
        // Helpers start processes as fast as they can, and the launcher restarts the helpers.
        RespawnCase{
            .name = "SpawnStorm",
            .launcherArguments = L"--children 4 --grandchildren 0 --restart-helpers 1 --helper-spawn-every-ms 10",
            .descendantsAtStart = 40}),
    testing::PrintToStringParamName());

}  // namespace
