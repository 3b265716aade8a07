// Whole runs of updater.exe with archives made by the archive tool: a damaged
// download is refused and both archives stay as they were, a whole one is swapped in.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "archive_fixtures.h"
#include "dialogs.h"
#include "expected_log.h"
#include "install_folder.h"
#include "named_case.h"
#include "process_tree.h"
#include "updater_process.h"

namespace {

using namespace std::chrono_literals;

// One row: the fixture offered as the update, and whether the run must swap it in or refuse it.
struct ArchiveRun {
  const char* name;
  const char* fixture;
  bool swappedIn;
};

using test_support::PrintTo;

class ArchiveCheckRunTest : public testing::TestWithParam<ArchiveRun> {};

TEST_P(ArchiveCheckRunTest, SwapsInOnlyAWholeArchive) {
  const ArchiveRun& run = GetParam();
  const UpdaterInstall updaterInstall(L"--children 0 --grandchildren 0");
  const InstallFolder& install = updaterInstall.Folder();
  const std::string oldArchive = ArchiveHolding("old archive");
  const std::string update = ReadArchiveFixture(run.fixture);
  // Both archives are in place before the updater starts, and their bytes are kept to compare with
  // afterwards.
  install.Write(L"app.asar", oldArchive);
  install.Write(L"app.asar.update", update);

  const Process updater = StartUpdater(install);
  ASSERT_TRUE(updater) << "cannot start updater.exe: error " << GetLastError();
  // Returns once the updater has ended or the time is up, so the log and archives are read after
  // the run.
  const SeenRun outcome = AnswerDialogsUntilExit(updater, 30s);

  const auto log = install.Read(L"updater.log");
  if (run.swappedIn) {
    EXPECT_EQ(outcome.exitCode, 0u);
    EXPECT_EQ(log, kSuccessLog);
    EXPECT_TRUE(install.Read(L"app.asar") == update) << "app.asar is not the update";
    // An empty result means the file is gone: the update was moved, not copied.
    EXPECT_FALSE(install.Read(L"app.asar.update"));
    EXPECT_TRUE(outcome.dialogs.empty());
    return;
  }
  EXPECT_EQ(outcome.exitCode, 1u);
  // The log must match to its end, so a line about any later step would fail the test.
  EXPECT_EQ(log, kLogUpToTheStop + InLog(Outcome::Damaged));
  // Compared without printing: a failure would print megabytes.
  EXPECT_TRUE(install.Read(L"app.asar") == oldArchive) << "app.asar changed";
  EXPECT_TRUE(install.Read(L"app.asar.update") == update) << "app.asar.update changed";
  // After a refusal no launcher may be running from the install folder.
  EXPECT_TRUE(RunningCopiesOf(install.Launcher()).empty());
  // Comes after the checks of log and files, so that these still report on a machine without a
  // display, where only the dialog cannot be checked.
  ASSERT_TRUE(DisplayAvailable()) << kNoDisplay;
  // Has to stop the test on a mismatch, as the lines below index the first dialog.
  ASSERT_EQ(outcome.dialogs.size(), 1u);
  EXPECT_EQ(outcome.dialogs[0].caption, L"Ошибка");
  EXPECT_EQ(outcome.dialogs[0].text, BoxOf(Outcome::Damaged));
}

INSTANTIATE_TEST_SUITE_P(Archives, ArchiveCheckRunTest,
                         testing::Values(ArchiveRun{"CutOneByteShort", "broken-cut-one-byte.asar", false},
                                         ArchiveRun{"OneByteFlipped", "broken-flipped-byte.asar", false},
                                         ArchiveRun{"WholeArchive", "valid-full.asar", true}),
                         testing::PrintToStringParamName());

}  // namespace
