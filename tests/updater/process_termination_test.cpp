#include "process_termination.h"

#include <gtest/gtest.h>

#include "scripted_process_table.h"
#include "stop_flag.h"

namespace {

using namespace std::chrono_literals;
using Ids = std::vector<std::uint32_t>;

constexpr wchar_t kLauncher[] = L"ZARVEN_LAUNCHER.exe";
constexpr std::uint32_t kShell = 4;

class ProcessTerminationTest : public ::testing::Test {
 protected:
  void SetUp() override { g_shouldExit = false; }
  void TearDown() override { g_shouldExit = false; }

  // Two launcher trees, the second with its image name in other letter case,
  // between unrelated processes.
  void AddTwoLauncherTrees() {
    table.Add(kShell, 0, L"explorer.exe");
    table.Add(100, kShell, kLauncher);
    table.Add(101, 100, L"renderer.exe");
    table.Add(102, 101, L"gpu.exe");
    table.Add(103, 100, L"renderer.exe");
    table.Add(200, kShell, L"zarven_launcher.EXE");
    table.Add(201, 200, L"renderer.exe");
    table.Add(202, 201, L"gpu.exe");
    table.Add(300, kShell, L"notepad.exe");
  }

  ScriptedProcessTable table;
};

TEST_F(ProcessTerminationTest, EndsEveryLauncherTreeDescendantsFirstInOnePass) {
  AddTwoLauncherTrees();

  KillProcess(table, kLauncher);

  EXPECT_EQ(table.terminated, (Ids{102, 101, 103, 100, 202, 201, 200}));
  EXPECT_TRUE(table.IsAlive(kShell));
  EXPECT_TRUE(table.IsAlive(300));
  EXPECT_TRUE(table.pauses.empty());
}

TEST_F(ProcessTerminationTest, NoLauncherRunningMeansOneLookAndNoPause) {
  table.Add(kShell, 0, L"explorer.exe");
  table.Add(300, kShell, L"notepad.exe");

  KillProcess(table, kLauncher);

  EXPECT_TRUE(table.terminated.empty());
  EXPECT_TRUE(table.pauses.empty());
  EXPECT_EQ(table.snapshotsTaken, 1);
}

TEST_F(ProcessTerminationTest, LauncherThatComesBackIsFoundInTheNextPass) {
  table.Add(kShell, 0, L"explorer.exe");
  table.Add(100, kShell, kLauncher);
  table.afterTerminate = [&](const ScriptedProcessTable::Process& ended) {
    if (ended.id == 100) table.Add(110, kShell, kLauncher);
  };

  KillProcess(table, kLauncher);

  EXPECT_EQ(table.terminated, (Ids{100, 110}));
  EXPECT_EQ(table.pauses, (std::vector<std::chrono::milliseconds>{500ms}));
}

TEST_F(ProcessTerminationTest, GivesUpAfterTenPassesOnALauncherThatKeepsComingBack) {
  table.Add(kShell, 0, L"explorer.exe");
  table.Add(100, kShell, kLauncher);
  table.afterTerminate = [&](const ScriptedProcessTable::Process& ended) {
    table.Add(ended.id + 1, kShell, kLauncher);
  };

  KillProcess(table, kLauncher);

  EXPECT_EQ(table.terminated.size(), 10u);
  EXPECT_EQ(table.pauses, std::vector<std::chrono::milliseconds>(10, 500ms));
  EXPECT_TRUE(table.IsAlive(110));
}

TEST_F(ProcessTerminationTest, CycleOfReusedParentIdentifiersEndsTheWalk) {
  // Without readable creation times nothing tells the stale links apart.
  table.Add(100, 102, kLauncher);
  table.Add(101, 100, L"renderer.exe");
  table.Add(102, 101, L"gpu.exe");

  KillProcess(table, kLauncher);

  EXPECT_EQ(table.terminated, (Ids{102, 101, 100}));
}

TEST_F(ProcessTerminationTest, ProcessNamingItselfAsParentIsEndedOnce) {
  table.Add(100, 100, kLauncher);

  KillProcessTree(table, 100);

  EXPECT_EQ(table.terminated, (Ids{100}));
}

TEST_F(ProcessTerminationTest, OlderProcessCarryingAReusedParentIdentifierSurvives) {
  table.Add(7, 100, L"cmd.exe", 100);  // its real parent died; 100 was reused for the launcher
  table.Add(100, kShell, kLauncher, 500);
  table.Add(101, 100, L"renderer.exe", 600);
  table.Add(102, 100, L"same-tick.exe", 500);
  table.Add(103, 100, L"unreadable.exe");  // no time to compare: taken as a child

  KillProcess(table, kLauncher);

  EXPECT_EQ(table.terminated, (Ids{101, 102, 103, 100}));
  EXPECT_TRUE(table.IsAlive(7));
}

TEST_F(ProcessTerminationTest, ParentWithUnreadableCreationTimeKeepsAllItsChildren) {
  table.Add(7, 100, L"cmd.exe", 100);
  table.Add(100, kShell, kLauncher);

  KillProcess(table, kLauncher);

  EXPECT_EQ(table.terminated, (Ids{7, 100}));
}

TEST_F(ProcessTerminationTest, NeverEndsTheUpdaterItselfWhenALauncherStartedIt) {
  table.currentProcessId = 150;
  table.Add(100, kShell, kLauncher);
  table.Add(101, 100, L"cmd.exe");
  table.Add(150, 101, L"updater.exe");

  KillProcess(table, kLauncher);

  EXPECT_EQ(table.terminated, (Ids{101, 100}));
  EXPECT_TRUE(table.IsAlive(150));
}

TEST_F(ProcessTerminationTest, FailedSnapshotEndsNothing) {
  AddTwoLauncherTrees();
  table.snapshotsFail = true;

  KillProcessTree(table, 100);
  KillProcess(table, kLauncher);

  EXPECT_TRUE(table.terminated.empty());
}

TEST_F(ProcessTerminationTest, StopBeforeTheWalksComparesOnlyTheFirstEntry) {
  struct Case {
    const wchar_t* firstImage;
    bool reportedRunning;
  };
  for (const Case& c : {Case{L"explorer.exe", false}, Case{kLauncher, true}}) {
    SCOPED_TRACE(testing::Message() << "first entry " << c.firstImage);
    ScriptedProcessTable stopped;
    stopped.Add(50, kShell, c.firstImage);
    stopped.Add(100, kShell, kLauncher);
    g_shouldExit = true;

    EXPECT_EQ(IsProcessRunning(stopped, kLauncher), c.reportedRunning);
    KillProcess(stopped, kLauncher);

    EXPECT_TRUE(stopped.terminated.empty());
    EXPECT_TRUE(stopped.pauses.empty());
  }
}

TEST_F(ProcessTerminationTest, StopDuringTheLauncherWalkEndsTheCurrentTreeOnly) {
  AddTwoLauncherTrees();
  table.afterTerminate = [](const ScriptedProcessTable::Process& ended) {
    if (ended.id == 100) g_shouldExit = true;
  };

  KillProcess(table, kLauncher);

  EXPECT_EQ(table.terminated, (Ids{102, 101, 103, 100}));
  EXPECT_TRUE(table.IsAlive(200));
  EXPECT_TRUE(table.pauses.empty());
}

TEST_F(ProcessTerminationTest, StopDuringADescendantWalkStillEndsTheProcessesOnItsPath) {
  AddTwoLauncherTrees();
  table.afterTerminate = [](const ScriptedProcessTable::Process& ended) {
    if (ended.id == 102) g_shouldExit = true;
  };

  KillProcess(table, kLauncher);

  EXPECT_EQ(table.terminated, (Ids{102, 101, 100}));
  EXPECT_TRUE(table.IsAlive(103));
  EXPECT_TRUE(table.IsAlive(200));
}

}  // namespace
