// Whole runs of updater.exe beside launchers that make Electron's archive
// integrity check at start, made from the stand-in by the pinned packaging
// tools: an update the launcher would end on is refused, any other installed.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "dialogs.h"
#include "install_folder.h"
#include "module_folder.h"
#include "named_case.h"
#include "outcome_lines.h"
#include "polling.h"
#include "process_tree.h"
#include "updater_process.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kStartLines = "=== Updater started ===\r\nKilling ZARVEN_LAUNCHER.exe...\r\n";

fs::path IntegrityFixture(const wchar_t* name) { return fs::path(ModuleFolder()) / L"integrity-fixtures" / name; }

struct IntegrityRun {
  const char* name;
  const wchar_t* launcher;  // in bin/integrity-fixtures
  bool installed;
  // What the launcher decides when it starts on the archive left in place.
  const char* verdict;
};

using test_support::PrintTo;

class IntegrityRunTest : public testing::TestWithParam<IntegrityRun> {
 protected:
  const UpdaterInstall updaterInstall_{L"--children 0 --grandchildren 0"};
  const InstallFolder& install_ = updaterInstall_.Folder();
  const fs::path verdicts_ = install_.Root() / L"integrity-verdicts.txt";
  const ScopedEnvironmentVariable verdictFile_{L"STAND_IN_INTEGRITY_VERDICT", verdicts_.wstring()};

  // The verdict lines the install's launchers have written so far (CR LF ends).
  [[nodiscard]] std::string Verdicts() const { return ReadBytes(verdicts_).value_or(""); }
};

TEST_P(IntegrityRunTest, RefusesOnlyAnUpdateTheLauncherWouldNotRun) {
  const IntegrityRun& run = GetParam();
  const auto oldArchive = ReadBytes(IntegrityFixture(L"old.asar"));
  const auto update = ReadBytes(IntegrityFixture(L"update.asar"));
  ASSERT_TRUE(oldArchive && update) << "the build made no integrity fixtures";
  fs::copy_file(IntegrityFixture(run.launcher), install_.Launcher(), fs::copy_options::overwrite_existing);
  install_.Write(L"app.asar", *oldArchive);
  install_.Write(L"app.asar.update", *update);
  const fs::path updatePath = install_.Resources() / L"app.asar.update";
  ASSERT_TRUE(SetFileAttributesW(updatePath.c_str(), FILE_ATTRIBUTE_READONLY));

  const Process updater = StartUpdater(install_);
  ASSERT_TRUE(updater) << "cannot start updater.exe: error " << GetLastError();
  const SeenRun outcome = AnswerDialogsUntilExit(updater, 30s);

  const auto log = install_.Read(L"updater.log");
  if (run.installed) {
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_EQ(log, kStartLines + "Replacing app.asar...\r\n" + InLog(kLaunchingLine) + InLog(Outcome::Updated));
    EXPECT_EQ(install_.Read(L"app.asar"), update);
    EXPECT_FALSE(install_.Read(L"app.asar.update"));
    EXPECT_TRUE(outcome.dialogs.empty());
    // The relaunched launcher checks the archive it finds and lives on.
    const std::string expected = std::string(run.verdict) + "\r\n";
    EXPECT_TRUE(WaitUntil([&] { return Verdicts() == expected; }, 10s)) << Verdicts();
    EXPECT_EQ(RunningCopiesOf(install_.Launcher()).size(), 1u);
    return;
  }
  EXPECT_EQ(outcome.exitCode, 1u);
  EXPECT_EQ(log, kStartLines + InLog(Outcome::IntegrityMismatch));
  EXPECT_EQ(install_.Read(L"app.asar"), oldArchive);
  EXPECT_EQ(install_.Read(L"app.asar.update"), update);
  EXPECT_NE(GetFileAttributesW(updatePath.c_str()) & FILE_ATTRIBUTE_READONLY, 0u)
      << "a refused update keeps its read-only mark";
  EXPECT_TRUE(RunningCopiesOf(install_.Launcher()).empty());
  EXPECT_EQ(Verdicts(), "") << "nothing is started after a refusal";
  ASSERT_TRUE(DisplayAvailable()) << kNoDisplay;
  ASSERT_EQ(outcome.dialogs.size(), 1u);
  EXPECT_EQ(outcome.dialogs[0].caption, L"Ошибка");
  EXPECT_EQ(outcome.dialogs[0].text, BoxOf(Outcome::IntegrityMismatch));

  // Started again by the user, the launcher decides on the archive left in place.
  const Process launcher = Process::Start(install_.Launcher(), L"--children 0 --grandchildren 0", install_.Root());
  ASSERT_TRUE(launcher) << "cannot start the launcher: error " << GetLastError();
  const std::string expected = std::string(run.verdict) + "\r\n";
  EXPECT_TRUE(WaitUntil([&] { return Verdicts() == expected; }, 10s)) << Verdicts();
}

INSTANTIATE_TEST_SUITE_P(
    Launchers, IntegrityRunTest,
    testing::Values(
        // Built for the archive in place: the update would end it at every start.
        IntegrityRun{"FuseOnRecordForTheOldArchive", L"fuse-on-record-for-old.exe", false, "integrity passed"},
        IntegrityRun{"FuseOnRecordForTheUpdate", L"fuse-on-record-for-update.exe", true, "integrity passed"},
        IntegrityRun{"FuseOffWithARecord", L"fuse-off-record-for-old.exe", true, "integrity not checked"},
        IntegrityRun{"FuseOnKeyAndHashInUpperCase", L"fuse-on-upper-case-record-for-update.exe", true,
                     "integrity passed"},
        // It could never start, whatever the archive: the old one at least is whole.
        IntegrityRun{"FuseOnWithoutARecord", L"fuse-on-no-record.exe", false, "integrity failed"}),
    testing::PrintToStringParamName());

}  // namespace
