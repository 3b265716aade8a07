// Whole runs of updater.exe beside launchers that make Electron's archive
// integrity check at start, made from the stand-in by the pinned packaging
// tools: an update the launcher would end on is refused, any other installed,
// and a launcher that cannot be read as Electron reads it refuses the update.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "dialogs.h"
#include "expected_log.h"
#include "install_folder.h"
#include "linux_side.h"
#include "module_folder.h"
#include "named_case.h"
#include "polling.h"
#include "process_tree.h"
#include "system_codes.h"
#include "unique_handle.h"
#include "updater_process.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kMismatch = InLog(Outcome::IntegrityMismatch);
const std::wstring kMismatchBox = BoxOf(Outcome::IntegrityMismatch);
std::string Unreadable(SystemCode error) { return InLog(Outcome::LauncherUnreadable, std::to_string(ValueOf(error))); }
const std::wstring kUnreadableBox = BoxOf(Outcome::LauncherUnreadable);

fs::path IntegrityFixture(const wchar_t* name) { return fs::path(ModuleFolder()) / L"integrity-fixtures" / name; }

using test_support::PrintTo;

class IntegrityRunTest : public testing::Test {
 protected:
  // The fixture launcher and both archives in place, the update marked read-only.
  void Install(const wchar_t* launcher) {
    ASSERT_TRUE(oldArchive_ && update_) << "the build made no integrity fixtures";
    fs::copy_file(IntegrityFixture(launcher), install_.Launcher(), fs::copy_options::overwrite_existing);
    install_.Write(L"app.asar", *oldArchive_);
    install_.Write(L"app.asar.update", *update_);
    ASSERT_TRUE(SetFileAttributesW(updatePath_.c_str(), FILE_ATTRIBUTE_READONLY));
  }

  [[nodiscard]] SeenRun Run(const std::function<void()>& whileRunning = {}) const {
    const Process updater = StartUpdater(install_);
    EXPECT_TRUE(updater) << "cannot start updater.exe: error " << GetLastError();
    if (whileRunning) whileRunning();
    return AnswerDialogsUntilExit(updater, 30s);
  }

  void ExpectInstalled(const SeenRun& outcome, const char* verdict) const {
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_EQ(install_.Read(L"updater.log"), kSuccessLog);
    EXPECT_EQ(install_.Read(L"app.asar"), update_);
    EXPECT_FALSE(install_.Read(L"app.asar.update"));
    EXPECT_TRUE(outcome.dialogs.empty());
    // The relaunched launcher checks the archive it finds and lives on.
    const std::string expected = std::string(verdict) + "\r\n";
    EXPECT_TRUE(WaitUntil([&] { return Verdicts() == expected; }, 10s)) << Verdicts();
    EXPECT_EQ(RunningCopiesOf(install_.Launcher()).size(), 1u);
  }

  // Both archives as they were, the line and the box; then, started again by
  // the user, the launcher decides on the archive left in place (`verdict`;
  // not asked when null).
  void ExpectRefused(const SeenRun& outcome, const std::string& line, const std::wstring& box,
                     const char* verdict) const {
    EXPECT_EQ(outcome.exitCode, 1u);
    EXPECT_EQ(install_.Read(L"updater.log"), kLogUpToTheStop + line);
    EXPECT_EQ(install_.Read(L"app.asar"), oldArchive_);
    EXPECT_EQ(install_.Read(L"app.asar.update"), update_);
    EXPECT_NE(GetFileAttributesW(updatePath_.c_str()) & FILE_ATTRIBUTE_READONLY, 0u)
        << "a refused update keeps its read-only mark";
    EXPECT_TRUE(RunningCopiesOf(install_.Launcher()).empty());
    EXPECT_EQ(Verdicts(), "") << "nothing is started after a refusal";
    ASSERT_TRUE(DisplayAvailable()) << kNoDisplay;
    ASSERT_EQ(outcome.dialogs.size(), 1u);
    EXPECT_EQ(outcome.dialogs[0].caption, L"Ошибка");
    EXPECT_EQ(outcome.dialogs[0].text, box);
    if (verdict != nullptr) ExpectStartedByTheUser(verdict);
  }

  // Started by the user, the launcher decides on the archive in place.
  void ExpectStartedByTheUser(const char* verdict) const {
    const Process launcher = Process::Start(install_.Launcher(), L"--children 0 --grandchildren 0", install_.Root());
    ASSERT_TRUE(launcher) << "cannot start the launcher: error " << GetLastError();
    const std::string expected = std::string(verdict) + "\r\n";
    EXPECT_TRUE(WaitUntil([&] { return Verdicts() == expected; }, 10s)) << Verdicts();
  }

  // Holds the launcher as another program would, from now until the object goes or `LetGo`.
  [[nodiscard]] UniqueFileHandle Hold(DWORD access, DWORD share) const {
    UniqueFileHandle holder(
        CreateFileW(install_.Launcher().c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(holder) << "cannot hold the launcher: error " << GetLastError();
    return holder;
  }

  const UpdaterInstall updaterInstall_{L"--children 0 --grandchildren 0"};
  const InstallFolder& install_ = updaterInstall_.Folder();
  const std::optional<std::string> oldArchive_ = ReadBytes(IntegrityFixture(L"old.asar"));
  const std::optional<std::string> update_ = ReadBytes(IntegrityFixture(L"update.asar"));

 private:
  // The verdict lines the install's launchers have written so far (CR LF ends).
  [[nodiscard]] std::string Verdicts() const { return ReadBytes(verdicts_).value_or(""); }

  const fs::path verdicts_ = install_.Root() / L"integrity-verdicts.txt";
  const ScopedEnvironmentVariable verdictFile_{L"STAND_IN_INTEGRITY_VERDICT", verdicts_.wstring()};
  const fs::path updatePath_ = install_.Resources() / L"app.asar.update";
};

struct IntegrityRun {
  const char* name;
  const wchar_t* launcher;  // in bin/integrity-fixtures
  bool installed;
  // What the launcher decides when it starts on the archive left in place; null: not asked.
  const char* verdict;
  SystemCode unreadable = kErrorSuccess;  // refused as unread, with this code
};

class IntegrityRunTable : public IntegrityRunTest, public testing::WithParamInterface<IntegrityRun> {};

TEST_P(IntegrityRunTable, RefusesOnlyAnUpdateTheLauncherWouldNotRun) {
  const IntegrityRun& run = GetParam();
  ASSERT_NO_FATAL_FAILURE(Install(run.launcher));

  const SeenRun outcome = Run();

  if (run.installed) return ExpectInstalled(outcome, run.verdict);
  if (run.unreadable != kErrorSuccess)
    return ExpectRefused(outcome, Unreadable(run.unreadable), kUnreadableBox, run.verdict);
  ExpectRefused(outcome, kMismatch, kMismatchBox, run.verdict);
}

INSTANTIATE_TEST_SUITE_P(
    Launchers, IntegrityRunTable,
    testing::Values(
        // Built for the archive in place: the update would end it at every start.
        IntegrityRun{"FuseOnRecordForTheOldArchive", L"fuse-on-record-for-old.exe", false, "integrity passed"},
        IntegrityRun{"FuseOnRecordForTheUpdate", L"fuse-on-record-for-update.exe", true, "integrity passed"},
        IntegrityRun{"FuseOffWithARecord", L"fuse-off-record-for-old.exe", true, "integrity not checked"},
        IntegrityRun{"FuseOnKeyAndHashInUpperCase", L"fuse-on-upper-case-record-for-update.exe", true,
                     "integrity passed"},
        // It could never start, whatever the archive: the old one at least is whole.
        IntegrityRun{"FuseOnWithoutARecord", L"fuse-on-no-record.exe", false, "integrity failed"},
        // Electron reads the wire of its image, never one in appended data.
        IntegrityRun{"FuseOffWireOnAfterTheImage", L"fuse-off-wire-on-after-image.exe", true, "integrity not checked"},
        // Electron cannot read a record nested that deep, whatever it lists.
        IntegrityRun{"FuseOnRecordNestedTooDeep", L"fuse-on-deep-record-for-update.exe", false, "integrity failed"},
        IntegrityRun{"FuseOnRecordSizeOutsideTheImage", L"fuse-on-record-size-outside.exe", false, nullptr,
                     kErrorBadExeFormat}),
    testing::PrintToStringParamName());

// A scanner, a backup or a sync tool that shares is no obstacle to the
// check. While it holds the executable for writing, the system starts no
// process from it: the shell's start fails, with its own box, and the user
// starts the launcher once the holder let go.
TEST_F(IntegrityRunTest, HolderSharingEverythingIsNoObstacle) {
  ASSERT_NO_FATAL_FAILURE(Install(L"fuse-on-record-for-update.exe"));
  UniqueFileHandle holder = Hold(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);

  const SeenRun outcome = Run();
  holder.Reset();

  EXPECT_EQ(outcome.exitCode, 0u);
  const std::string log = install_.Read(L"updater.log").value_or("");
  EXPECT_TRUE(log.starts_with(kLogUpToTheReplacement + InLog(kLaunchingLine) + TextOf(kLaunchFailedLine))) << log;
  EXPECT_TRUE(log.ends_with("\r\n" + InLog(Outcome::Updated))) << log;
  EXPECT_EQ(install_.Read(L"app.asar"), update_);
  EXPECT_FALSE(install_.Read(L"app.asar.update"));
  ExpectStartedByTheUser("integrity passed");
}

// Let go while attempts are left: the launcher is read then, as a held update is.
TEST_F(IntegrityRunTest, HolderSharingNothingLetGoWhileAttemptsAreLeft) {
  ASSERT_NO_FATAL_FAILURE(Install(L"fuse-on-record-for-old.exe"));
  UniqueFileHandle holder = Hold(GENERIC_READ | GENERIC_WRITE, 0);

  // The first reading comes after the run's first pause of 2 s; the last attempt 4 s later.
  const SeenRun outcome = Run([&] {
    std::this_thread::sleep_for(3s);
    holder.Reset();
  });

  ExpectRefused(outcome, kMismatch, kMismatchBox, "integrity passed");
}

TEST_F(IntegrityRunTest, HolderSharingNothingForTheWholeRunRefusesTheUpdate) {
  ASSERT_NO_FATAL_FAILURE(Install(L"fuse-on-record-for-update.exe"));
  UniqueFileHandle holder = Hold(GENERIC_READ | GENERIC_WRITE, 0);

  const SeenRun outcome = Run();
  holder.Reset();

  ExpectRefused(outcome, Unreadable(kErrorSharingViolation), kUnreadableBox, nullptr);
}

// Cut from Linux under Proton, or a mapped file of a drive that went away:
// the image is shorter than its headers say.
TEST_F(IntegrityRunTest, LauncherCutShortRefusesTheUpdate) {
  ASSERT_NO_FATAL_FAILURE(Install(L"fuse-on-record-for-update.exe"));
  const auto size = fs::file_size(install_.Launcher());
  ASSERT_TRUE(RunOnLinux(install_.Root(), "truncate -s " + std::to_string(size / 2) + " ZARVEN_LAUNCHER.exe"));

  ExpectRefused(Run(), Unreadable(kErrorBadExeFormat), kUnreadableBox, nullptr);
}

}  // namespace
