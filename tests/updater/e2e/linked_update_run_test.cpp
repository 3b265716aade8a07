// Whole runs where "app.asar.update" is not a file of its own: a hard link to
// app.asar (already installed), a Linux symbolic link (refused, as a Windows
// one is). app.asar ends the old archive or the checked update, byte for byte.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "dialogs.h"
#include "expected_log.h"
#include "install_folder.h"
#include "linux_side.h"
#include "named_case.h"
#include "updater_process.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kOldArchive = ArchiveHolding("old archive");
const std::string kNewArchive = ArchiveHolding("new archive");

class LinkedUpdate : public testing::Test {
 protected:
  SeenRun Run() {
    const Process updater = StartUpdater(install);
    EXPECT_TRUE(updater) << "cannot start updater.exe: error " << GetLastError();
    return AnswerDialogsUntilExit(updater, 30s);
  }

  const UpdaterInstall updaterInstall_{L"--children 0 --grandchildren 0"};
  const InstallFolder& install = updaterInstall_.Folder();
};

// Renamed onto itself nothing would change, and a launcher that starts the
// updater whenever it sees an update would start it at every start.
TEST_F(LinkedUpdate, HardLinkToTheArchiveLosesItsNameAndTheLauncherStarts) {
  install.Write(L"app.asar", kOldArchive);
  ASSERT_TRUE(CreateHardLinkW((install.Resources() / L"app.asar.update").c_str(),
                              (install.Resources() / L"app.asar").c_str(), nullptr));

  const SeenRun outcome = Run();

  EXPECT_EQ(outcome.exitCode, 0u);
  EXPECT_TRUE(outcome.dialogs.empty());
  EXPECT_EQ(install.Read(L"updater.log"),
            kLogUpToTheReplacement + InLog(kAlreadyInPlaceLine) + InLog(kLaunchingLine) + InLog(Outcome::Updated));
  EXPECT_EQ(install.Read(L"app.asar"), kOldArchive);
  EXPECT_FALSE(fs::exists(install.Resources() / L"app.asar.update"));
}

struct LinuxLink {
  const char* name;
  std::string target;  // relative to the resources folder
};

using test_support::PrintTo;

class LinuxLinkedUpdate : public LinkedUpdate, public testing::WithParamInterface<LinuxLink> {};

// Wine follows it whatever the flags: installed, it would move the file it
// leads to out of another folder, or rename app.asar onto itself.
TEST_P(LinuxLinkedUpdate, IsRefusedAndEveryFileStays) {
  const fs::path download = install.Root() / L"download";
  fs::create_directory(download);
  std::ofstream(download / L"app.asar", std::ios::binary) << kNewArchive;
  install.Write(L"app.asar", kOldArchive);
  LinuxLinks links(install.Resources());
  ASSERT_TRUE(links.Make("app.asar.update", GetParam().target));
  const std::optional<std::string> linkedBefore = install.Read(L"app.asar.update");

  const SeenRun outcome = Run();

  EXPECT_EQ(outcome.exitCode, 1u);
  EXPECT_EQ(install.Read(L"updater.log"), kLogUpToTheStop + InLog(Outcome::UpdateIsLink));
  EXPECT_EQ(install.Read(L"app.asar"), kOldArchive);
  EXPECT_EQ(install.Read(L"app.asar.update"), linkedBefore);
  EXPECT_EQ(ReadBytes(download / L"app.asar"), kNewArchive);
  ASSERT_TRUE(DisplayAvailable()) << kNoDisplay;
  ASSERT_EQ(outcome.dialogs.size(), 1u);
  EXPECT_EQ(outcome.dialogs[0].text, BoxOf(Outcome::UpdateIsLink));
}

INSTANTIATE_TEST_SUITE_P(Runs, LinuxLinkedUpdate,
                         testing::Values(LinuxLink{"ToADownloadElsewhere", "../download/app.asar"},
                                         LinuxLink{"ToTheArchive", "app.asar"}),
                         testing::PrintToStringParamName());

}  // namespace
