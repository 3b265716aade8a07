// Whole updater runs started by a launcher that, as a window program, has no
// console. How it starts the updater decides whether the updater gets a
// console of its own, and where that console's host process sits: started
// through cmd.exe, as Node's exec() does, the host is a child of cmd.exe and
// so inside the launcher's tree.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "dialogs.h"
#include "expected_log.h"
#include "install_folder.h"
#include "named_case.h"
#include "polling.h"
#include "process_list.h"
#include "process_tree.h"
#include "updater_process.h"

namespace {

using namespace std::chrono_literals;

constexpr wchar_t kUpdaterImage[] = L"updater.exe";
// Not the launcher's: it comes and goes with the console, which the updater needs.
constexpr wchar_t kConsoleHostImage[] = L"conhost.exe";

// One argument of a command line, quoted so that CommandLineToArgvW gives it back as it is.
std::wstring CommandLineArgument(const std::wstring& text) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t character : text) {
    if (character == L'\\') {
      ++backslashes;
      continue;
    }
    if (character == L'"') backslashes = backslashes * 2 + 1;
    quoted.append(backslashes, L'\\');
    backslashes = 0;
    quoted += character;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

std::wstring SystemProgram(const wchar_t* fileName) {
  wchar_t folder[MAX_PATH]{};
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  return std::wstring(folder, length) + L"\\" + fileName;
}

struct StartCase {
  const char* name;
  bool throughCmd;
  bool detached;
};

using test_support::PrintTo;

class ConsoleHostTest : public testing::TestWithParam<StartCase> {
 protected:
  const UpdaterInstall updaterInstall_{L"--children 0 --grandchildren 0"};
  const InstallFolder& install_ = updaterInstall_.Folder();

  // What the launcher is told to start the updater with.
  std::wstring StartOptions() const {
    const std::wstring updater = BuiltProgram(kUpdaterImage).wstring();
    std::wstring options = GetParam().throughCmd
                               ? L"--start " + CommandLineArgument(SystemProgram(L"cmd.exe")) + L" --start-arguments " +
                                     CommandLineArgument(L"/d /s /c \"\"" + updater + L"\"\"")
                               : L"--start " + CommandLineArgument(updater);
    options += L" --start-in " + CommandLineArgument(install_.Resources().wstring());
    if (GetParam().detached) options += L" --start-detached 1";
    return options;
  }
};

TEST_P(ConsoleHostTest, UpdaterStartedByAWindowProgramAppliesTheUpdateAndRelaunches) {
  // A new console under Wine is a window of its host.
  ASSERT_TRUE(DisplayAvailable()) << kNoDisplay;
  install_.Write(L"app.asar", ArchiveHolding("old"));
  install_.Write(L"app.asar.update", ArchiveHolding("new"));
  // Started without a console, as a window program runs.
  const Process launcher = Process::Start(install_.Launcher(), L"--children 1 --grandchildren 1 " + StartOptions(),
                                          install_.Resources(), DETACHED_PROCESS);
  ASSERT_TRUE(launcher) << "cannot start the launcher: error " << GetLastError();

  std::vector<ProcessEntry> descendants;
  const auto updaterListed = [&] {
    return std::any_of(descendants.begin(), descendants.end(),
                       [](const ProcessEntry& process) { return process.imageName == kUpdaterImage; });
  };
  const auto helpers = [&] {
    return std::count_if(descendants.begin(), descendants.end(),
                         [](const ProcessEntry& process) { return process.imageName == L"launcher_helper.exe"; });
  };
  ASSERT_TRUE(WaitUntil(
      [&] {
        // A console host still being created is not listed yet, so it is
        // never taken for a launcher's process.
        descendants = DescendantsOf(ListProcesses(), launcher.Id());
        return updaterListed() && helpers() == 2;
      },
      10s))
      << "the launcher did not start its helpers and the updater";

  // Opened while they run, to see how each ends.
  Process updater;
  std::vector<TreeMember> launcherTree;
  for (const ProcessEntry& process : descendants) {
    if (process.imageName == kUpdaterImage) {
      updater = Process::Open(process.processId);
    } else if (process.imageName != kConsoleHostImage) {
      launcherTree.push_back({process, Process::Open(process.processId)});
    }
  }
  ASSERT_TRUE(updater);

  const SeenRun outcome = AnswerDialogsUntilExit(updater, 30s);
  ASSERT_EQ(outcome.exitCode, 0u) << "the updater did not finish its run";
  EXPECT_TRUE(outcome.dialogs.empty());
  EXPECT_EQ(install_.Read(L"updater.log"), kSuccessLog);
  EXPECT_EQ(install_.Read(L"app.asar"), ArchiveHolding("new"));
  EXPECT_FALSE(install_.Read(L"app.asar.update"));

  EXPECT_EQ(launcher.WaitForExit(0ms), 1u);
  for (const TreeMember& member : launcherTree) {
    EXPECT_EQ(member.process.WaitForExit(0ms), 1u)
        << member.entry.processId << " (" << testing::PrintToString(member.entry.imageName) << ") was not terminated";
  }
  std::optional<std::string> pids;
  EXPECT_TRUE(WaitUntil([&] { return (pids = ReadBytes(install_.LauncherPidFile())) && pids->ends_with('\n'); }, 5s));
  const auto relaunched = RunningCopiesOf(install_.Launcher());
  ASSERT_EQ(relaunched.size(), 1u);
  EXPECT_EQ(pids, std::to_string(relaunched[0]) + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Starts, ConsoleHostTest,
                         testing::Values(
                             // Node's exec(): cmd.exe with creation flags 0, which gives it a new console.
                             StartCase{.name = "ThroughCmdWithANewConsole", .throughCmd = true, .detached = false},
                             StartCase{.name = "DirectlyWithANewConsole", .throughCmd = false, .detached = false},
                             // Node's spawn() with detached: true.
                             StartCase{.name = "Detached", .throughCmd = false, .detached = true}),
                         testing::PrintToStringParamName());

}  // namespace
