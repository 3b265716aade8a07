// Whole runs where "updater.log" is already there and is not the log's own
// file: a link to the archive, or to the update. The log goes into a file of
// its own, and what the name led to stays as it was.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "dialogs.h"
#include "expected_log.h"
#include "install_folder.h"
#include "linux_side.h"
#include "named_case.h"
#include "updater_process.h"

namespace {

using namespace std::chrono_literals;

const std::string kOldArchive = ArchiveHolding("old archive");
const std::string kNewArchive = ArchiveHolding("new archive");

struct LogFileRun {
  const char* name;
  bool updatePresent;
  // Puts "updater.log" in place; true when it could.
  std::function<bool(const InstallFolder&)> placeLog;
  DWORD exitCode;
  std::string log;
};

using test_support::PrintTo;

bool HardLink(const InstallFolder& install, const wchar_t* target) {
  return CreateHardLinkW((install.Resources() / L"updater.log").c_str(), (install.Resources() / target).c_str(),
                         nullptr) != FALSE;
}

class LogFileRunTest : public testing::TestWithParam<LogFileRun> {};

TEST_P(LogFileRunTest, TheLogGoesIntoAFileOfItsOwn) {
  const LogFileRun& run = GetParam();
  const UpdaterInstall updaterInstall(L"--children 0 --grandchildren 0");
  const InstallFolder& install = updaterInstall.Folder();
  install.Write(L"app.asar", kOldArchive);
  if (run.updatePresent) install.Write(L"app.asar.update", kNewArchive);
  ASSERT_TRUE(run.placeLog(install)) << "cannot place updater.log: error " << GetLastError();

  const Process updater = StartUpdater(install);
  ASSERT_TRUE(updater) << "cannot start updater.exe: error " << GetLastError();
  const SeenRun outcome = AnswerDialogsUntilExit(updater, 30s);

  ASSERT_EQ(outcome.exitCode, run.exitCode);
  EXPECT_EQ(install.Read(L"updater.log"), run.log);
  EXPECT_EQ(install.Read(L"app.asar"), run.updatePresent ? kNewArchive : kOldArchive);
  EXPECT_FALSE(install.Read(L"app.asar.update"));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, LogFileRunTest,
    testing::Values(LogFileRun{"AnEarlierRunsLog", true,
                               [](const InstallFolder& install) {
                                 install.Write(L"updater.log", InLog(kStartedLine) + "an earlier run\r\n");
                                 return true;
                               },
                               0, kSuccessLog},
                    // Written through, it would empty the archive and fill it with log lines.
                    LogFileRun{"HardLinkToTheArchive", true,
                               [](const InstallFolder& install) { return HardLink(install, L"app.asar"); }, 0,
                               kSuccessLog},
                    LogFileRun{"HardLinkToTheArchiveAndNoUpdate", false,
                               [](const InstallFolder& install) { return HardLink(install, L"app.asar"); }, 1,
                               kLogUpToTheStop + InLog(Outcome::NoUpdate)},
                    // Written through, the update's bytes would become the log's.
                    LogFileRun{"HardLinkToTheUpdate", true,
                               [](const InstallFolder& install) { return HardLink(install, L"app.asar.update"); }, 0,
                               kSuccessLog}),
    // No symbolic-link row: Wine 8's CreateSymbolicLinkW answers TRUE and
    // creates nothing. The native log table shows a link opened as itself
    // and replaced.
    testing::PrintToStringParamName());

// A Linux symbolic link, made on the Linux side of Proton: Wine shows it as
// a plain file with one link and follows it whatever the flags, and
// removing its name from Windows would remove what it leads to. The run
// ends before it touches anything, and every file stays as it was.
struct LinuxLinkedLog {
  const char* name;
  std::string target;  // relative to the resources folder
  bool updatePresent;
};

class LinuxLinkedLogTest : public testing::TestWithParam<LinuxLinkedLog> {};

TEST_P(LinuxLinkedLogTest, EndsTheRunWithEveryFileAsItWas) {
  const LinuxLinkedLog& run = GetParam();
  const UpdaterInstall updaterInstall(L"--children 0 --grandchildren 0");
  const InstallFolder& install = updaterInstall.Folder();
  install.Write(L"app.asar", kOldArchive);
  if (run.updatePresent) install.Write(L"app.asar.update", kNewArchive);
  const std::optional<std::string> launcher = ReadBytes(install.Launcher());
  LinuxLinks links(install.Resources());
  ASSERT_TRUE(links.Make("updater.log", run.target));

  const Process updater = StartUpdater(install);
  ASSERT_TRUE(updater) << "cannot start updater.exe: error " << GetLastError();
  const SeenRun outcome = AnswerDialogsUntilExit(updater, 30s);

  ASSERT_EQ(outcome.exitCode, 1u);
  EXPECT_EQ(install.Read(L"app.asar"), kOldArchive);
  EXPECT_EQ(install.Read(L"app.asar.update"), run.updatePresent ? std::optional(kNewArchive) : std::nullopt);
  EXPECT_EQ(ReadBytes(install.Launcher()), launcher);
  ASSERT_TRUE(DisplayAvailable()) << kNoDisplay;
  ASSERT_EQ(outcome.dialogs.size(), 1u);
  EXPECT_EQ(outcome.dialogs[0].text, BoxOf(Outcome::LogNotOpened));
}

INSTANTIATE_TEST_SUITE_P(Runs, LinuxLinkedLogTest,
                         testing::Values(LinuxLinkedLog{"ToTheArchive", "app.asar", true},
                                         LinuxLinkedLog{"ToTheArchiveAndNoUpdate", "app.asar", false},
                                         LinuxLinkedLog{"ToTheUpdate", "app.asar.update", true},
                                         LinuxLinkedLog{"ToTheLauncher", "../ZARVEN_LAUNCHER.exe", true}),
                         testing::PrintToStringParamName());

}  // namespace
