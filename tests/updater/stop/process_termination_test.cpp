#include "process_termination.h"

#include <gtest/gtest.h>

#include "scripted_process_table.h"
#include "stop_flag.h"
#include "system_code_text.h"

namespace {

using namespace std::chrono_literals;
using Ids = std::vector<std::uint32_t>;
using Pauses = std::vector<std::chrono::milliseconds>;

constexpr wchar_t kLauncher[] = L"ZARVEN_LAUNCHER.exe";
constexpr std::uint32_t kShell = 4;

class ProcessTerminationTest : public ::testing::Test {
 protected:
  void SetUp() override { g_shouldExit = false; }
  void TearDown() override {
    g_shouldExit = false;
    EXPECT_TRUE(table.held.empty()) << "ended processes must be let go once StopProcessTrees returns";
  }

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

  StopProcessTrees(table, kLauncher);

  EXPECT_EQ(table.terminated, (Ids{102, 101, 103, 100, 202, 201, 200}));
  EXPECT_TRUE(table.IsAlive(kShell));
  EXPECT_TRUE(table.IsAlive(300));
  // One snapshot to walk, one to see that nothing is left, and one more after
  // a pause for helpers that show late.
  EXPECT_EQ(table.pauses, (Pauses{500ms}));
  EXPECT_EQ(table.snapshotsTaken, 3);
}

// A helper that its parent was starting as the walk ended the parent shows in
// the list only later: the look after the pause still finds it.
TEST_F(ProcessTerminationTest, HelperThatShowsOnlyAfterTheLookIsEndedToo) {
  table.Add(kShell, 0, L"explorer.exe", 1);
  table.Add(100, kShell, kLauncher, 10);
  table.Add(101, 100, L"gpu.exe", 20);
  table.duringPause = [&](int number) {
    if (number == 1) table.Add(102, 100, L"gpu.exe", 30);
  };

  StopProcessTrees(table, kLauncher);

  EXPECT_EQ(table.terminated, (Ids{101, 100, 102}));
  EXPECT_EQ(table.pauses, (Pauses{500ms, 500ms}));
}

// The run logs them: otherwise a launcher it cannot end shows only as an
// archive that cannot be replaced. A process gone before it was opened is no refusal.
TEST_F(ProcessTerminationTest, ReportsEachProcessItCouldNotEndOnceWithItsCode) {
  table.Add(kShell, 0, L"explorer.exe");
  table.Add(100, kShell, kLauncher);
  table.Add(101, 100, L"elevated.exe");
  table.Add(200, kShell, kLauncher);
  table.Add(201, 200, L"renderer.exe");
  table.refusing = {{101, kErrorAccessDenied}, {201, kErrorInvalidParameter}};
  table.waitError = kErrorInvalidHandle;

  const StopReport report = StopProcessTrees(table, kLauncher);

  EXPECT_EQ(report,
            (StopReport{.notEnded = {{101, kErrorAccessDenied, "terminate"}}, .waitError = kErrorInvalidHandle}));
  EXPECT_TRUE(table.IsAlive(101));
  EXPECT_FALSE(table.IsAlive(100));
}

// What refused it last is what still holds it: an open refused at first
// may turn into a termination refused with another code once the process
// is exiting, say.
TEST_F(ProcessTerminationTest, ProcessRefusedTwiceIsReportedOnceWithItsLastCode) {
  table.Add(kShell, 0, L"explorer.exe");
  table.Add(100, kShell, kLauncher);
  table.refusing = {{100, kErrorAccessDenied, "open"}};
  table.beforeSnapshot = [&](int number) {
    if (number == 2) table.refusing = {{100, kErrorGenFailure, "terminate"}};
  };

  const StopReport report = StopProcessTrees(table, kLauncher);

  EXPECT_EQ(report, (StopReport{.notEnded = {{100, kErrorGenFailure, "terminate"}}}));
  EXPECT_TRUE(table.IsAlive(100));
}

TEST_F(ProcessTerminationTest, NoLauncherRunningMeansOneLookAndNoPause) {
  table.Add(kShell, 0, L"explorer.exe");
  table.Add(300, kShell, L"notepad.exe");

  StopProcessTrees(table, kLauncher);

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

  StopProcessTrees(table, kLauncher);

  EXPECT_EQ(table.terminated, (Ids{100, 110}));
  EXPECT_EQ(table.pauses, (Pauses{500ms, 500ms}));
}

// No look and no pause after the last pass: nothing would follow them.
TEST_F(ProcessTerminationTest, GivesUpAfterTenPassesOnALauncherThatKeepsComingBack) {
  table.Add(kShell, 0, L"explorer.exe");
  table.Add(100, kShell, kLauncher);
  table.afterTerminate = [&](const ScriptedProcessTable::Process& ended) {
    table.Add(ended.id + 1, kShell, kLauncher);
  };

  StopProcessTrees(table, kLauncher);

  EXPECT_EQ(table.terminated.size(), 10u);
  EXPECT_EQ(table.pauses, Pauses(9, 500ms));
  EXPECT_TRUE(table.IsAlive(110));
  EXPECT_EQ(table.snapshotsTaken, 19);
}

// One the walk cannot open (not ours to end) is found again in every pass.
// Without its creation time, a process naming it as parent may be older than
// it, named after a dead process whose identifier it reused: left as well.
TEST_F(ProcessTerminationTest, LauncherThatCannotBeOpenedIsLeftWithWhatNamesItAsParentAfterTenPasses) {
  table.Add(kShell, 0, L"explorer.exe");
  table.Add(100, kShell, kLauncher, std::nullopt);
  table.Add(101, 100, L"renderer.exe");

  StopProcessTrees(table, kLauncher);

  EXPECT_TRUE(table.terminated.empty());
  EXPECT_TRUE(table.IsAlive(101));
  EXPECT_TRUE(table.IsAlive(100));
  EXPECT_EQ(table.pauses, Pauses(9, 500ms));
}

TEST_F(ProcessTerminationTest, CycleOfReusedParentIdentifiersEndsTheWalk) {
  // Created within one clock tick, so their times cannot tell the stale links apart.
  table.Add(100, 102, kLauncher, 50);
  table.Add(101, 100, L"renderer.exe", 50);
  table.Add(102, 101, L"gpu.exe", 50);

  StopProcessTrees(table, kLauncher);

  EXPECT_EQ(table.terminated, (Ids{102, 101, 100}));
}

TEST_F(ProcessTerminationTest, ProcessNamingItselfAsParentIsEndedOnce) {
  table.Add(100, 100, kLauncher);

  StopProcessTrees(table, kLauncher);

  EXPECT_EQ(table.terminated, (Ids{100}));
}

TEST_F(ProcessTerminationTest, OlderProcessCarryingAReusedParentIdentifierSurvives) {
  table.Add(7, 100, L"cmd.exe", 100);  // its real parent died; 100 was reused for the launcher
  table.Add(100, kShell, kLauncher, 500);
  table.Add(101, 100, L"renderer.exe", 600);
  table.Add(102, 100, L"same-tick.exe", 500);
  table.Add(103, 100, L"unreadable.exe", std::nullopt);  // walked as a child, but cannot be opened
  table.Add(104, 103, L"its-child.exe", 700);            // cannot be told from an older bystander of 103's

  StopProcessTrees(table, kLauncher);

  EXPECT_EQ(table.terminated, (Ids{101, 102, 100}));
  EXPECT_TRUE(table.IsAlive(7));
  EXPECT_TRUE(table.IsAlive(103));
  EXPECT_TRUE(table.IsAlive(104));
}

// A launcher usually starts the updater, through cmd.exe as Node's exec()
// does, and that gives the updater a new console whose host is a child of
// cmd.exe: ending the host would end the updater.
TEST_F(ProcessTerminationTest, NeverEndsTheUpdaterOrItsConsoleHostWhenALauncherStartedThem) {
  table.spared = {150, 151};
  table.Add(kShell, 0, L"explorer.exe");
  table.Add(100, kShell, kLauncher);
  table.Add(101, 100, L"cmd.exe");
  table.Add(151, 101, L"conhost.exe");
  table.Add(150, 101, L"updater.exe");
  table.Add(152, 150, L"its-child.exe");

  StopProcessTrees(table, kLauncher);

  EXPECT_EQ(table.terminated, (Ids{101, 100}));
  for (const std::uint32_t survivor : {150u, 151u, 152u}) EXPECT_TRUE(table.IsAlive(survivor)) << survivor;
  // Left under an ended parent, they are no reason for another pass.
  EXPECT_EQ(table.snapshotsTaken, 3);
}

TEST_F(ProcessTerminationTest, FailedSnapshotEndsNothingAndIsReportedWithItsCode) {
  AddTwoLauncherTrees();
  table.snapshotsFail = true;

  const StopReport report = StopProcessTrees(table, kLauncher);

  EXPECT_TRUE(table.terminated.empty());
  EXPECT_EQ(table.snapshotsTaken, 1);
  EXPECT_EQ(report, StopReport{.listError = ScriptedProcessTable::kSnapshotError});
}

TEST_F(ProcessTerminationTest, SnapshotFailingOnALaterPassEndsTheWalkThere) {
  struct Case {
    int failingSnapshot;
    Pauses pauses;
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

    const StopReport report = StopProcessTrees(comingBack, kLauncher);

    EXPECT_EQ(report.listError, ScriptedProcessTable::kSnapshotError);
    EXPECT_EQ(comingBack.terminated, (Ids{100}));
    EXPECT_EQ(comingBack.pauses, c.pauses);
    EXPECT_EQ(comingBack.snapshotsTaken, c.failingSnapshot);
    EXPECT_TRUE(comingBack.held.empty());
  }
}

// A launcher restarts a helper that crashed, and a helper its renderer lost,
// while the walk is ending the rest of their tree: once their parents are
// gone, the new helpers hang under no launcher and must still be ended.
TEST_F(ProcessTerminationTest, HelpersRestartedWhileTheTreeWasStoppedEndInTheNextPass) {
  table.Add(kShell, 0, L"explorer.exe", 1);
  table.Add(100, kShell, kLauncher, 10);
  table.Add(101, 100, L"renderer.exe", 20);
  table.Add(102, 101, L"gpu.exe", 30);
  table.Add(103, 100, L"crashpad.exe", 40);
  table.afterTerminate = [&](const ScriptedProcessTable::Process& ended) {
    if (ended.id == 102) table.Add(104, 101, L"gpu.exe", 50);
    if (ended.id == 103) table.Add(105, 100, L"crashpad.exe", 60);
  };

  StopProcessTrees(table, kLauncher);

  EXPECT_EQ(table.terminated, (Ids{102, 101, 103, 100, 104, 105}));
  // No pause between the passes, only before the last look.
  EXPECT_EQ(table.pauses, (Pauses{500ms}));
  EXPECT_TRUE(table.IsAlive(kShell));
  EXPECT_LE(table.snapshotsTaken, 5);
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

  StopProcessTrees(table, kLauncher);

  EXPECT_EQ(table.terminated, (Ids{101, 100, 102}));
  EXPECT_EQ(table.pauses, (Pauses{500ms}));
}

// A process still exiting when the wait runs out may yet start a helper: the
// stop waits for it again, in passes that count towards the ten, before its
// last look, and the look after the pause comes only once it is gone.
TEST_F(ProcessTerminationTest, ProcessStillExitingAfterTheWaitIsAwaitedAgainBeforeTheLastLook) {
  struct Case {
    const char* name;
    int waitsRunningOut;
    Ids terminated;
    int waits;
    Pauses pauses;
  };
  for (const Case& c : {Case{"gone by the second wait, starting a helper", 1, {101, 100, 102}, 3, {500ms}},
                        Case{"never gone", 100, {101, 100, 102}, 10, {}}}) {
    SCOPED_TRACE(c.name);
    ScriptedProcessTable slow;
    slow.waitsRunningOut = c.waitsRunningOut;
    slow.Add(kShell, 0, L"explorer.exe", 1);
    slow.Add(100, kShell, kLauncher, 10);
    slow.Add(101, 100, L"gpu.exe", 20);
    slow.whileDying = [&](const ScriptedProcessTable::Process& dying) {
      if (dying.id == 100 && slow.waits == 2) slow.Add(102, 100, L"gpu.exe", 30);
    };

    StopProcessTrees(slow, kLauncher);

    EXPECT_EQ(slow.terminated, c.terminated);
    EXPECT_EQ(slow.waits, c.waits);
    EXPECT_EQ(slow.pauses, c.pauses);
    EXPECT_TRUE(slow.held.empty());
  }
}

// Only real children of an ended process are taken after it is gone: an
// older process names an earlier owner of its identifier, and a time that
// cannot be read proves nothing.
TEST_F(ProcessTerminationTest, ProcessesNamingAnEndedParentSurviveUnlessTheyAreItsOwnLaterChildren) {
  table.Add(kShell, 0, L"explorer.exe", 1);
  table.Add(100, kShell, kLauncher, 50);
  table.Add(101, 100, L"renderer.exe", 60);
  table.Add(201, 101, L"older.exe", 55);  // its own parent died; 101 was reused since
  table.afterTerminate = [&](const ScriptedProcessTable::Process& ended) {
    if (ended.id == 101) table.Add(203, 101, L"unknown.exe", std::nullopt);
  };

  StopProcessTrees(table, kLauncher);

  EXPECT_EQ(table.terminated, (Ids{101, 100}));
  for (const std::uint32_t survivor : {201u, 203u}) EXPECT_TRUE(table.IsAlive(survivor)) << survivor;
}

// Another program asks for the identifier of a process the run ended, starts
// a child and exits before the next snapshot. Were the identifier handed out,
// that child would look like a helper the ended process left behind.
TEST_F(ProcessTerminationTest, IdentifierOfAnEndedProcessGoesToNoOtherProgramWhileTheRunLasts) {
  struct Case {
    const char* name;
    bool launcherComesBack;  // so that a pause comes between the passes
    Ids terminated;
    Pauses pauses;
  };
  for (const Case& c : {Case{"in the same pass", false, {101, 100}, {500ms}},
                        Case{"during the pause", true, {101, 100, 110}, {500ms, 500ms}}}) {
    SCOPED_TRACE(c.name);
    ScriptedProcessTable reused;
    reused.Add(kShell, 0, L"explorer.exe");
    reused.Add(100, kShell, kLauncher);
    reused.Add(101, 100, L"renderer.exe");
    std::uint32_t child = 0;
    const auto otherProgramRuns = [&] {
      const std::uint32_t other = reused.Start(100, kShell, L"other.exe");
      child = reused.Start(400, other, L"its-child.exe");
      reused.ExitOnItsOwn(other, false);
    };
    reused.afterTerminate = [&](const ScriptedProcessTable::Process& ended) {
      if (ended.id != 100) return;
      if (c.launcherComesBack) {
        reused.Add(110, kShell, kLauncher);
      } else {
        otherProgramRuns();
      }
    };
    reused.duringPause = [&](int) { otherProgramRuns(); };

    StopProcessTrees(reused, kLauncher);

    EXPECT_EQ(reused.terminated, c.terminated);
    EXPECT_EQ(reused.pauses, c.pauses);
    EXPECT_TRUE(reused.IsAlive(child));
    EXPECT_TRUE(reused.held.empty());
  }
}

// Between the snapshot and the open, a listed process ends and its identifier
// goes to another program: the creation time tells them apart.
TEST_F(ProcessTerminationTest, IdentifierReusedBetweenTheSnapshotAndTheOpenIsLeftAlone) {
  table.Add(kShell, 0, L"explorer.exe");
  table.Add(100, kShell, kLauncher);
  table.Add(101, 100, L"renderer.exe");
  table.beforeTerminate = [&](const ProcessEntry& listed) {
    if (listed.processId != 101) return;
    table.ExitOnItsOwn(101, false);
    const std::uint32_t other = table.Start(101, kShell, L"other.exe");
    table.Start(400, other, L"its-child.exe");
  };

  StopProcessTrees(table, kLauncher);

  EXPECT_EQ(table.terminated, (Ids{100}));
  EXPECT_TRUE(table.IsAlive(101));
  EXPECT_TRUE(table.IsAlive(400));
}

// A launcher that ends by itself is remembered as ended only when the walk
// could open it: only then does its identifier stay its own.
TEST_F(ProcessTerminationTest, LauncherThatExitsOnItsOwn) {
  struct Case {
    const char* name;
    bool exitsAfterItsSnapshot;  // otherwise during the pause before it
    bool stillOpen;              // something else (its parent) still holds it
    Ids terminated;
    bool itsLastHelperSurvives;
  };
  for (const Case& c : {Case{"during the pause", false, false, {101, 100}, true},
                        Case{"after the snapshot, still open elsewhere", true, true, {101, 100, 111, 112}, false},
                        Case{"after the snapshot, gone", true, false, {101, 100, 111}, true}}) {
    SCOPED_TRACE(c.name);
    ScriptedProcessTable exits;
    exits.Add(kShell, 0, L"explorer.exe");
    exits.Add(100, kShell, kLauncher);
    exits.Add(101, 100, L"renderer.exe");
    // The shell starts the launcher again while the first is being ended.
    exits.afterTerminate = [&](const ScriptedProcessTable::Process& ended) {
      if (ended.id != 100) return;
      exits.Add(110, kShell, kLauncher);
      exits.Add(111, 110, L"renderer.exe");
    };
    // Just before it ends, it starts one more helper.
    const auto launcherExits = [&] {
      exits.Add(112, 110, L"gpu.exe");
      exits.ExitOnItsOwn(110, c.stillOpen);
    };
    exits.duringPause = [&](int) {
      if (!c.exitsAfterItsSnapshot) launcherExits();
    };
    exits.beforeTerminate = [&](const ProcessEntry& listed) {
      if (listed.processId == 110 && c.exitsAfterItsSnapshot) launcherExits();
    };

    StopProcessTrees(exits, kLauncher);

    EXPECT_EQ(exits.terminated, c.terminated);
    EXPECT_FALSE(exits.IsAlive(110));
    EXPECT_EQ(exits.IsAlive(112), c.itsLastHelperSurvives);
    EXPECT_EQ(exits.pauses, (Pauses{500ms, 500ms}));
    EXPECT_TRUE(exits.held.empty());
  }
}

// A launcher restarting a helper as the walk ends it leaves that helper
// listed still being created: ending it then would bring down Wine's server.
// It is left until a later pass lists it whole, and ended then.
TEST_F(ProcessTerminationTest, HelperStillBeingCreatedIsEndedOnlyOnceListedWhole) {
  struct Case {
    const char* name;
    int wholeFromSnapshot;  // 0: never
    Ids terminated;
    Pauses pauses;
    int listedFromPause = 0;  // 0: from the start
  };
  for (const Case& c :
       {Case{"whole by the next look", 2, {101, 100, 102}, {500ms}},
        Case{"whole only after three more looks", 5, {101, 100, 102}, Pauses(3, 500ms)},
        Case{"never whole", 0, {101, 100}, Pauses(9, 500ms)},
        // Shown once nothing is left to end: the look again finds it, and the stop goes on for it.
        Case{"listed first during the pause before the look again", 5, {101, 100, 102}, Pauses(3, 500ms), 1}}) {
    SCOPED_TRACE(c.name);
    ScriptedProcessTable starting;
    starting.Add(kShell, 0, L"explorer.exe", 1);
    starting.Add(100, kShell, kLauncher, 10);
    starting.Add(101, 100, L"helper.exe", 20);
    if (c.listedFromPause == 0) starting.AddStillStarting(102, 100);
    starting.duringPause = [&](int number) {
      if (number == c.listedFromPause) starting.AddStillStarting(102, 100);
    };
    starting.beforeSnapshot = [&](int number) {
      if (number == c.wholeFromSnapshot) starting.FinishStarting(102, L"helper.exe", 30);
    };
    Ids askedWhileStarting;
    starting.beforeTerminate = [&](const ProcessEntry& listed) {
      if (listed.imageName.empty()) askedWhileStarting.push_back(listed.processId);
    };

    StopProcessTrees(starting, kLauncher);

    EXPECT_EQ(starting.terminated, c.terminated);
    EXPECT_TRUE(askedWhileStarting.empty());
    EXPECT_EQ(starting.pauses, c.pauses);
    EXPECT_EQ(starting.IsAlive(102), c.wholeFromSnapshot == 0);
  }
}

// Only what an ended process was starting is waited for: a process that
// another one, spared or unrelated, is starting neither holds up the stop
// nor is taken for a launcher's, whatever its creation time reads.
TEST_F(ProcessTerminationTest, ProcessStillBeingCreatedOutsideTheTreesIsLeftAlone) {
  table.Add(kShell, 0, L"explorer.exe", 1);
  table.Add(100, kShell, kLauncher, 10);
  table.Add(101, 100, L"helper.exe", 20);
  table.spared = {1};
  table.Add(1, 100, L"updater.exe", 30);
  table.AddStillStarting(2, 1);
  table.AddStillStarting(3, kShell);

  StopProcessTrees(table, kLauncher);

  EXPECT_EQ(table.terminated, (Ids{101, 100}));
  EXPECT_EQ(table.pauses, (Pauses{500ms}));
  for (const std::uint32_t survivor : {1u, 2u, 3u}) EXPECT_TRUE(table.IsAlive(survivor)) << survivor;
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

  StopProcessTrees(table, kLauncher);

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

  StopProcessTrees(table, kLauncher);

  ASSERT_EQ(table.processes.size(), 1u) << "left running: " << table.processes.back().id;
  EXPECT_TRUE(table.IsAlive(kShell));
  EXPECT_EQ(table.pauses, (Pauses{500ms}));
  EXPECT_LE(table.snapshotsTaken, 7);
}

TEST_F(ProcessTerminationTest, StopBeforeTheWalkEndsNothing) {
  AddTwoLauncherTrees();
  g_shouldExit = true;

  StopProcessTrees(table, kLauncher);

  EXPECT_TRUE(table.terminated.empty());
  EXPECT_TRUE(table.pauses.empty());
  EXPECT_EQ(table.snapshotsTaken, 0);
}

TEST_F(ProcessTerminationTest, StopDuringTheLauncherWalkEndsTheCurrentTreeOnly) {
  AddTwoLauncherTrees();
  table.afterTerminate = [](const ScriptedProcessTable::Process& ended) {
    if (ended.id == 100) g_shouldExit = true;
  };

  StopProcessTrees(table, kLauncher);

  EXPECT_EQ(table.terminated, (Ids{102, 101, 103, 100}));
  EXPECT_TRUE(table.IsAlive(200));
  EXPECT_TRUE(table.pauses.empty());
}

TEST_F(ProcessTerminationTest, StopDuringADescendantWalkStillEndsTheProcessesOnItsPath) {
  AddTwoLauncherTrees();
  table.afterTerminate = [](const ScriptedProcessTable::Process& ended) {
    if (ended.id == 102) g_shouldExit = true;
  };

  StopProcessTrees(table, kLauncher);

  EXPECT_EQ(table.terminated, (Ids{102, 101, 100}));
  EXPECT_TRUE(table.IsAlive(103));
  EXPECT_TRUE(table.IsAlive(200));
}

}  // namespace
