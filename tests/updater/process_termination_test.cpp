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
  // One snapshot to walk, one to see that nothing is left.
  EXPECT_EQ(table.snapshotsTaken, 2);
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
  EXPECT_LE(table.snapshotsTaken, 20);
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

  EXPECT_FALSE(IsProcessRunning(table, kLauncher));
  EXPECT_TRUE(table.terminated.empty());
}

TEST_F(ProcessTerminationTest, SnapshotFailingOnALaterPassEndsTheWalkThere) {
  struct Case {
    int failingSnapshot;
    std::vector<std::chrono::milliseconds> pauses;
  };
  // The look after the first pass, then the walk of the second.
  for (const Case& c : {Case{2, {}}, Case{3, {500ms}}}) {
    SCOPED_TRACE(testing::Message() << "snapshot " << c.failingSnapshot << " fails");
    ScriptedProcessTable comingBack;
    comingBack.Add(100, kShell, kLauncher);
    comingBack.afterTerminate = [&](const ScriptedProcessTable::Process& ended) {
      comingBack.Add(ended.id + 1, kShell, kLauncher);
    };
    comingBack.beforeSnapshot = [&](int number) { comingBack.snapshotsFail = number >= c.failingSnapshot; };

    KillProcess(comingBack, kLauncher);

    EXPECT_EQ(comingBack.terminated, (Ids{100}));
    EXPECT_EQ(comingBack.pauses, c.pauses);
    EXPECT_EQ(comingBack.snapshotsTaken, c.failingSnapshot);
  }
}

// A launcher restarts a helper that crashed, and a helper its renderer lost,
// while the walk is ending the rest of their tree: once their parents are
// gone, the new helpers hang under no launcher and must still be ended.
TEST_F(ProcessTerminationTest, HelpersRestartedWhileTheTreeWasStoppedEndInTheNextPassWithoutAPause) {
  table.Add(kShell, 0, L"explorer.exe", 1);
  table.Add(100, kShell, kLauncher, 10);
  table.Add(101, 100, L"renderer.exe", 20);
  table.Add(102, 101, L"gpu.exe", 30);
  table.Add(103, 100, L"crashpad.exe", 40);
  table.afterTerminate = [&](const ScriptedProcessTable::Process& ended) {
    if (ended.id == 102) table.Add(104, 101, L"gpu.exe", 50);
    if (ended.id == 103) table.Add(105, 100, L"crashpad.exe", 60);
  };

  KillProcess(table, kLauncher);

  EXPECT_EQ(table.terminated, (Ids{102, 101, 103, 100, 104, 105}));
  EXPECT_TRUE(table.pauses.empty());
  EXPECT_TRUE(table.IsAlive(kShell));
  EXPECT_LE(table.snapshotsTaken, 4);
}

// TerminateProcess only starts the end: a launcher may still start a helper
// before it is gone, and the look after the pass must come after that.
TEST_F(ProcessTerminationTest, HelperStartedByALauncherAsItDiesIsEndedToo) {
  table.Add(kShell, 0, L"explorer.exe", 1);
  table.Add(100, kShell, kLauncher, 10);
  table.Add(101, 100, L"gpu.exe", 20);
  table.whileDying = [&](const ScriptedProcessTable::Process& dying) {
    if (dying.id == 100) table.Add(102, 100, L"gpu.exe", 30);
  };

  KillProcess(table, kLauncher);

  EXPECT_EQ(table.terminated, (Ids{101, 100, 102}));
  EXPECT_TRUE(table.pauses.empty());
}

// Only real children of an ended process are taken after it is gone:
// identifiers are reused, and a time that cannot be read proves nothing.
TEST_F(ProcessTerminationTest, ProcessesNamingAnEndedParentSurviveUnlessTheyAreItsOwnLaterChildren) {
  table.Add(kShell, 0, L"explorer.exe", 1);
  table.Add(100, kShell, kLauncher, 50);
  table.Add(101, 100, L"renderer.exe", 60);
  table.Add(201, 101, L"older.exe", 55);  // its own parent died; 101 was reused since
  table.afterTerminate = [&](const ScriptedProcessTable::Process& ended) {
    if (ended.id == 101) table.Add(203, 101, L"unknown.exe");  // no creation time to compare
    if (ended.id == 100) {
      table.Add(101, kShell, L"other.exe", 90);   // 101 handed to a new, unrelated process...
      table.Add(204, 101, L"its-child.exe", 95);  // ...which starts a child of its own
    }
  };

  KillProcess(table, kLauncher);

  EXPECT_EQ(table.terminated, (Ids{101, 100}));
  for (const std::uint32_t survivor : {201u, 203u, 204u}) EXPECT_TRUE(table.IsAlive(survivor)) << survivor;
}

TEST_F(ProcessTerminationTest, HelperStartedByItsStillLivingParentDuringTheWalkIsEndedWithItsOwnChildren) {
  table.Add(kShell, 0, L"explorer.exe", 1);
  table.Add(100, kShell, kLauncher, 10);
  table.Add(101, 100, L"renderer.exe", 20);
  table.Add(102, 101, L"gpu.exe", 30);
  table.afterTerminate = [&](const ScriptedProcessTable::Process& ended) {
    if (ended.id == 102) {
      table.Add(110, 101, L"gpu.exe", 40);
      table.Add(111, 110, L"gpu-child.exe", 41);
    }
  };

  KillProcess(table, kLauncher);

  EXPECT_EQ(table.terminated, (Ids{102, 101, 100, 111, 110}));
}

// Every process that is ended makes its parent, while that still lives,
// start another: a pass walks only what its snapshot holds, so the run ends.
TEST_F(ProcessTerminationTest, SpawnStormEndsWithTheWholeTreeGone) {
  std::uint64_t clock = 100;
  std::uint32_t nextId = 1000;
  table.Add(kShell, 0, L"explorer.exe", 1);
  table.Add(100, kShell, kLauncher, ++clock);
  for (std::uint32_t child = 101; child <= 103; ++child) {
    table.Add(child, 100, L"helper.exe", ++clock);
    for (int grandchild = 0; grandchild < 3; ++grandchild) table.Add(nextId++, child, L"helper.exe", ++clock);
  }
  table.afterTerminate = [&](const ScriptedProcessTable::Process& ended) {
    if (table.IsAlive(ended.parentId) && ended.parentId != kShell) {
      table.Add(nextId++, ended.parentId, L"helper.exe", ++clock);
      table.Add(nextId++, ended.parentId, L"helper.exe", ++clock);
    }
  };

  KillProcess(table, kLauncher);

  ASSERT_EQ(table.processes.size(), 1u) << "left running: " << table.processes.back().id;
  EXPECT_TRUE(table.IsAlive(kShell));
  EXPECT_TRUE(table.pauses.empty());
  EXPECT_LE(table.snapshotsTaken, 6);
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
