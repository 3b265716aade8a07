// StopProcessTrees over the live table against real process trees of the stand-in launcher.
#include <gtest/gtest.h>

#include <chrono>

#include "install_folder.h"
#include "process_termination.h"
#include "process_tree.h"
#include "toolhelp_process_table.h"

namespace {

using namespace std::chrono_literals;

TEST(LauncherTermination, EndsEveryLauncherTreeWhateverTheCaseOfItsNameAndNothingElse) {
  const InstallFolder install;
  // Its own folder: Wine finds files without regard to case.
  const InstallFolder otherInstall(L"zarven_launcher.EXE");
  auto first = StartProcessTree(install.Launcher(), L"--children 2 --grandchildren 2", 6, install.Resources());
  ASSERT_TRUE(first);
  auto second = StartProcessTree(otherInstall.Launcher(), L"--children 1 --grandchildren 1", 2, install.Resources());
  ASSERT_TRUE(second);
  // The same image name as the launchers' helpers, but started by no launcher.
  auto unrelated = StartProcessTree(install.Root() / L"launcher_helper.exe", L"--children 1 --grandchildren 0", 1,
                                    install.Resources());
  ASSERT_TRUE(unrelated);
  const auto processes = ListProcesses();
  ASSERT_TRUE(std::any_of(processes.begin(), processes.end(), [&](const ProcessEntry& process) {
    return process.processId == second->root.Id() && process.imageName == L"zarven_launcher.EXE";
  })) << "the system must report the second launcher under its own spelling";

  ToolhelpProcessTable table;
  StopProcessTrees(table, L"ZARVEN_LAUNCHER.exe");

  for (const ProcessTree* tree : {&*first, &*second}) {
    EXPECT_EQ(tree->root.WaitForExit(1s), 1u) << "launcher " << tree->root.Id();
    for (const TreeMember& member : tree->descendants) {
      EXPECT_EQ(member.process.WaitForExit(1s), 1u)
          << "descendant " << member.entry.processId << " of " << tree->root.Id();
    }
  }
  EXPECT_TRUE(unrelated->root.IsRunning());
  EXPECT_TRUE(unrelated->descendants.at(0).process.IsRunning());
}

}  // namespace
