// Whole runs in which a launcher's own runtime starts the updater: the
// official Windows Node.js as ZARVEN_LAUNCHER.exe, in each way a launcher's
// code writes it, and the stand-in launcher with a job of its own. A runtime
// that puts its children in a job that ends them with it (libuv does, unless
// detached) would end the updater with the launcher it stops.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "dialogs.h"
#include "expected_log.h"
#include "install_folder.h"
#include "named_case.h"
#include "polling.h"
#include "process_handle.h"
#include "process_tree.h"
#include "unique_handle.h"
#include "updater_process.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Whatever the start, the run is the same; a start that could not leave the
// job (which then would not end the updater) says so after the first line.
std::string SuccessLog(const std::string& startLine) {
  return InLog(kStartedLine) + startLine + InLog(kKillingLine) + InLog(kReplacingLine) + InLog(kLaunchingLine) +
         InLog(Outcome::Updated);
}

enum class Launcher { Node, StandIn };

struct StartCase {
  const char* name;
  Launcher launcher;
  const wchar_t* way;  // node_launcher.js's WAY, or the stand-in's --start-job
  std::string startLine;
};

using test_support::PrintTo;

// Node.js reads the script's path from NODE_OPTIONS, which takes forward slashes unescaped.
std::wstring NodeOptions(const fs::path& script) {
  std::wstring path = script.wstring();
  for (wchar_t& character : path) {
    if (character == L'\\') character = L'/';
  }
  return L"--require \"" + path + L"\"";
}

// Started as a window program is, without a console, its output in a file:
// under Wine, Node.js cannot write to the Linux pipe the test's output is.
Process StartWithOutputIn(const fs::path& program, const std::wstring& arguments, const fs::path& workingFolder,
                          const fs::path& output) {
  SECURITY_ATTRIBUTES inheritable{.nLength = sizeof(SECURITY_ATTRIBUTES), .bInheritHandle = TRUE};
  const UniqueFileHandle file(CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          &inheritable, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  const UniqueFileHandle input(
      CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0, nullptr));
  if (!file || !input) return {};
  std::wstring commandLine = L"\"" + program.wstring() + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.Get();
  startup.hStdOutput = file.Get();
  startup.hStdError = file.Get();
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr,
                      workingFolder.c_str(), &startup, &started)) {
    return {};
  }
  const UniqueProcessHandle thread(started.hThread);
  const UniqueProcessHandle process(started.hProcess);
  return Process::Open(started.dwProcessId);
}

class LauncherRuntimeTest : public testing::TestWithParam<StartCase> {
 protected:
  // The stand-in started again records itself; node_launcher.js does the same.
  const UpdaterInstall updaterInstall_{L"--children 0 --grandchildren 0"};
  const InstallFolder& install_ = updaterInstall_.Folder();
  const fs::path updater_ = install_.Resources() / L"updater.exe";
  const fs::path output_ = install_.Root() / L"launcher.output";

  Process StartLauncher() {
    if (GetParam().launcher == Launcher::StandIn) {
      return StartWithOutputIn(install_.Launcher(),
                               L"--children 1 --grandchildren 1 --start \"" + updater_.wstring() + L"\" --start-in \"" +
                                   install_.Resources().wstring() + L"\" --start-job " + GetParam().way,
                               install_.Root(), output_);
    }
    fs::copy_file(BuiltProgram(L"launcher-runtime\\node.exe"), install_.Launcher(),
                  fs::copy_options::overwrite_existing);
    return StartWithOutputIn(install_.Launcher(), std::wstring(L"-e 0 ") + GetParam().way, install_.Root(), output_);
  }

  std::string LauncherOutput() const { return ReadBytes(output_).value_or("(none)"); }
};

TEST_P(LauncherRuntimeTest, InstallsTheUpdateAndStartsTheLauncherAgain) {
  // A console the launcher's start gives the updater is a window under Wine.
  ASSERT_TRUE(DisplayAvailable()) << kNoDisplay;
  const ScopedEnvironmentVariable nodeOptions(L"NODE_OPTIONS",
                                              NodeOptions(BuiltProgram(L"launcher-runtime\\node_launcher.js")));
  fs::copy_file(BuiltProgram(L"updater.exe"), updater_);
  install_.Write(L"app.asar", ArchiveHolding("old"));
  install_.Write(L"app.asar.update", ArchiveHolding("new"));

  const Process launcher = StartLauncher();
  ASSERT_TRUE(launcher) << "cannot start the launcher: error " << GetLastError();

  std::optional<std::string> pids;
  ASSERT_TRUE(WaitUntil([&] { return (pids = ReadBytes(install_.LauncherPidFile())) && pids->ends_with('\n'); }, 30s))
      << "the launcher was not started again; the log: " << install_.Read(L"updater.log").value_or("(none)")
      << "; the launcher's output: " << LauncherOutput();
  ASSERT_TRUE(WaitUntil([&] { return RunningCopiesOf(updater_).empty(); }, 10s)) << "the updater did not end";

  EXPECT_EQ(install_.Read(L"updater.log"), SuccessLog(GetParam().startLine));
  EXPECT_EQ(install_.Read(L"app.asar"), ArchiveHolding("new"));
  EXPECT_FALSE(install_.Read(L"app.asar.update"));
  EXPECT_EQ(launcher.WaitForExit(5s), 1u) << "the first launcher was not ended by the updater";
  EXPECT_EQ(std::count(pids->begin(), pids->end(), '\n'), 1) << *pids;
  // node_launcher.js, started again, records the mark when it has it.
  if (GetParam().launcher == Launcher::Node) {
    EXPECT_FALSE(ReadBytes(install_.Root() / L"launcher.copy-mark"))
        << "the launcher started again inherited the copy's mark";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, LauncherRuntimeTest,
    testing::Values(StartCase{.name = "NodeSpawn", .launcher = Launcher::Node, .way = L"spawn"},
                    StartCase{.name = "NodeSpawnWindowsHide", .launcher = Launcher::Node, .way = L"spawn-hidden"},
                    StartCase{.name = "NodeSpawnWithPipes", .launcher = Launcher::Node, .way = L"spawn-pipes"},
                    StartCase{.name = "NodeExecFile", .launcher = Launcher::Node, .way = L"exec-file"},
                    StartCase{.name = "NodeExecThroughCmd", .launcher = Launcher::Node, .way = L"exec"},
                    StartCase{.name = "NodeExecWindowsHide", .launcher = Launcher::Node, .way = L"exec-hidden"},
                    StartCase{.name = "NodeShellWindowsHide", .launcher = Launcher::Node, .way = L"shell-hidden"},
                    StartCase{.name = "NodeSpawnDetached", .launcher = Launcher::Node, .way = L"detached"},
                    // The stand-in's --start-job: 1 kill-on-close with breakaway, 2 no limits.
                    StartCase{.name = "JobKillOnCloseWithBreakaway", .launcher = Launcher::StandIn, .way = L"1"},
                    // No breakaway allowed, but nothing ends the updater with the launcher.
                    StartCase{.name = "JobWithoutLimits",
                              .launcher = Launcher::StandIn,
                              .way = L"2",
                              .startLine = InLog(kStayedInJobLine, "5")}),
    testing::PrintToStringParamName());

}  // namespace
