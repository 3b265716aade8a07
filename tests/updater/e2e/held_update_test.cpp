// A whole run while another program keeps trying to change the update: from
// the moment the updater holds it, every attempt must fail, and app.asar
// must end as the old archive or the update checked, byte for byte.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive_fixtures.h"
#include "dialogs.h"
#include "expected_log.h"
#include "install_folder.h"
#include "linux_side.h"
#include "named_case.h"
#include "polling.h"
#include "unique_handle.h"
#include "unique_resource.h"
#include "updater_process.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr char kErrorPage[] = "<html><body>502 Bad Gateway</body></html>\r\n";

// One way a download manager, a sync tool or a user could change the update.
struct Attack {
  const char* name;
  // True when the change was made.
  std::function<bool(const fs::path& update, const fs::path& scratch)> attempt;
  int refused = 0;
};

bool WriteThrough(const fs::path& update, DWORD disposition, bool truncate) {
  const UniqueFileHandle file(CreateFileW(update.c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                                          0, nullptr));
  if (!file) return false;
  if (truncate) return SetEndOfFile(file.Get()) != FALSE;
  DWORD written = 0;
  return WriteFile(file.Get(), kErrorPage, sizeof kErrorPage - 1, &written, nullptr) != FALSE;
}

std::vector<Attack> Attacks() {
  return {
      {"truncate", [](const fs::path& update, const fs::path&) { return WriteThrough(update, OPEN_EXISTING, true); }},
      {"rewrite the first bytes",
       [](const fs::path& update, const fs::path&) { return WriteThrough(update, OPEN_EXISTING, false); }},
      {"create afresh",
       [](const fs::path& update, const fs::path&) { return WriteThrough(update, CREATE_ALWAYS, false); }},
      {"delete", [](const fs::path& update, const fs::path&) { return DeleteFileW(update.c_str()) != FALSE; }},
      {"rename away",
       [](const fs::path& update, const fs::path& scratch) {
         return MoveFileExW(update.c_str(), (scratch / L"taken.asar").c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
       }},
      {"replace with an error page",
       [](const fs::path& update, const fs::path& scratch) {
         return MoveFileExW((scratch / L"error-page.html").c_str(), update.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
       }},
  };
}

// The log's size once it shows `attempts` failed attempts to replace app.asar:
// each is a line of its own, written at once, and no shorter than with a
// one-digit code.
std::uint64_t LogSizeAfterFailedAttempts(int attempts) {
  return kLogUpToTheReplacement.size() +
         static_cast<std::uint64_t>(attempts) * InLog(kReplaceAttemptFailedLine, "1", "rename", "5").size();
}

// An install with the old archive and an update large enough that its check
// takes a while; the old archive is held, as by a scanner, so that renames
// over it fail until the test lets go.
class HeldUpdate : public testing::Test {
 protected:
  void SetUp() override {
    install.Write(L"app.asar", oldArchive);
    install.Write(L"app.asar.update", checked);
    scanner = UniqueFileHandle(CreateFileW((install.Resources() / L"app.asar").c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(scanner);
  }

  const UpdaterInstall updaterInstall_{L"--children 0 --grandchildren 0"};
  const InstallFolder& install = updaterInstall_.Folder();
  const fs::path update = install.Resources() / L"app.asar.update";
  const std::string oldArchive = ArchiveHolding("old archive");
  const std::string checked = ReadArchiveFixture("valid-full.asar");
  UniqueFileHandle scanner;
};

TEST_F(HeldUpdate, EveryChangeFromTheCheckToTheRenameIsRefused) {
  const fs::path scratch = install.Root() / L"scratch";
  fs::create_directory(scratch);

  const Process updater = StartUpdater(install);
  ASSERT_TRUE(updater) << "cannot start updater.exe: error " << GetLastError();
  ASSERT_TRUE(WaitUntil([&] { return HeldAgainst(update, GENERIC_WRITE); }, 20s))
      << "the updater never held the update";

  // From here until the update is renamed, nothing may get through. Once
  // the rename is done the name is free, and the next attempt succeeds.
  std::ofstream(scratch / L"error-page.html", std::ios::binary) << kErrorPage;
  std::vector<Attack> attacks = Attacks();
  std::vector<std::string> madeWhileHeld;
  // The scanner lets go once the log shows two failed attempts: the attacks
  // go on through the check, the pause and two renames refused, whatever
  // pace the machine's load gives the updater.
  bool renamed = false;
  while (!renamed && updater.IsRunning() && DialogsOf(updater.Id()).empty()) {
    if (scanner && ListedLogSize(install) >= LogSizeAfterFailedAttempts(2)) scanner.Reset();
    for (Attack& attack : attacks) {
      if (!attack.attempt(update, scratch)) {
        ++attack.refused;
        continue;
      }
      // Only the updater's rename frees the name, and it makes app.asar the
      // update first. The renamed file cannot be read until the updater lets
      // it go; an old archive still in place reads at once.
      std::optional<std::string> archive;
      EXPECT_TRUE(WaitUntil([&] { return (archive = install.Read(L"app.asar")).has_value(); }, 20s))
          << "app.asar never became readable after " << attack.name;
      renamed = archive == checked;
      if (!renamed) madeWhileHeld.push_back(attack.name);
      break;
    }
  }
  const bool scannerLetGo = !scanner;
  scanner.Reset();
  const SeenRun outcome = AnswerDialogsUntilExit(updater, 30s);

  const std::optional<std::string> finalLog = install.Read(L"updater.log");
  EXPECT_TRUE(scannerLetGo) << "the run ended before its second failed attempt:\n" << finalLog.value_or("(no log)");
  EXPECT_TRUE(madeWhileHeld.empty()) << "changed while the updater held it: " << testing::PrintToString(madeWhileHeld);
  EXPECT_EQ(outcome.exitCode, 0u) << finalLog.value_or("(no log)");
  EXPECT_TRUE(outcome.dialogs.empty());
  EXPECT_TRUE(install.Read(L"app.asar") == checked) << "app.asar is not the update checked";
  ASSERT_TRUE(finalLog);
  EXPECT_TRUE(finalLog->starts_with(kLogUpToTheReplacement) &&
              finalLog->find(StartOf(kReplaceAttemptFailedLine, "2")) != std::string::npos)
      << *finalLog;
  for (const Attack& attack : attacks) {
    EXPECT_GT(attack.refused, 10) << attack.name << " was hardly tried";
  }
}

// Windows keeps writers out of a file shared for reading only, but Wine lets
// a handle with nothing but attribute rights set its end: the size read
// again before the rename tells, and the update is not installed.
TEST_F(HeldUpdate, CutAfterItsCheckIsNotInstalled) {
  const Process updater = StartUpdater(install);
  ASSERT_TRUE(updater) << "cannot start updater.exe: error " << GetLastError();
  ASSERT_TRUE(WaitUntil([&] { return ListedLogSize(install) >= LogSizeAfterFailedAttempts(1); }, 30s))
      << "the updater never failed a first attempt";
  {
    const UniqueFileHandle attributesOnly(CreateFileW(update.c_str(), FILE_WRITE_ATTRIBUTES,
                                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                      OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(attributesOnly) << "error " << GetLastError();
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = 100;
    // Windows refuses this; then the run goes on unchanged and the test shows nothing.
    ASSERT_TRUE(SetFileInformationByHandle(attributesOnly.Get(), FileEndOfFileInfo, &end, sizeof end))
        << "the system does not let an attribute handle cut the file: error " << GetLastError();
  }
  scanner.Reset();
  const SeenRun outcome = AnswerDialogsUntilExit(updater, 30s);

  EXPECT_EQ(outcome.exitCode, 1u);
  const auto finalLog = install.Read(L"updater.log");
  ASSERT_TRUE(finalLog);
  EXPECT_TRUE(finalLog->starts_with(kLogUpToTheReplacement + StartOf(kReplaceAttemptFailedLine, "1", "rename")));
  EXPECT_TRUE(finalLog->ends_with(")\r\n" + InLog(Outcome::ChangedAfterCheck))) << *finalLog;
  EXPECT_TRUE(install.Read(L"app.asar") == oldArchive) << "app.asar changed";
  EXPECT_EQ(install.Read(L"app.asar.update").value_or("").size(), 100u);
  ASSERT_TRUE(DisplayAvailable()) << kNoDisplay;
  ASSERT_EQ(outcome.dialogs.size(), 1u);
  EXPECT_EQ(outcome.dialogs[0].text, BoxOf(Outcome::ChangedAfterCheck));
}

// Cuts 1,000 bytes off the end through a handle with attribute rights only,
// then sets the size back: the tail reads as zeros.
bool CutAndGrowBack(const fs::path& update) {
  const UniqueFileHandle attributesOnly(CreateFileW(update.c_str(), FILE_WRITE_ATTRIBUTES,
                                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                    OPEN_EXISTING, 0, nullptr));
  LARGE_INTEGER size{};
  if (!attributesOnly || !GetFileSizeEx(attributesOnly.Get(), &size)) return false;
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = size.QuadPart - 1000;
  if (!SetFileInformationByHandle(attributesOnly.Get(), FileEndOfFileInfo, &end, sizeof end)) return false;
  end.EndOfFile = size;
  return SetFileInformationByHandle(attributesOnly.Get(), FileEndOfFileInfo, &end, sizeof end) != FALSE;
}

// What a program outside Windows' rules (a Linux process under Proton), or a
// Windows program moving the install folder, does to the held update between
// its check and its rename.
struct LaterChange {
  const char* name;
  std::function<bool(const InstallFolder&)> make;
  std::string line;  // the run's last line
  // The folder the held update lies in afterwards.
  std::function<fs::path(const InstallFolder&)> heldFolder;
  const wchar_t* checkedAt = nullptr;         // where the checked bytes are left, in that folder
  std::optional<std::string> underTheName{};  // what app.asar.update of the resources folder holds afterwards
};

using test_support::PrintTo;

fs::path MovedRoot(const InstallFolder& install) { return install.Root().wstring() + L"-moved"; }
const auto kInPlace = [](const InstallFolder& install) { return install.Resources(); };

const std::string kChangedLine = InLog(Outcome::ChangedAfterCheck);
const std::string kReplacedLine = InLog(Outcome::ReplacedAfterCheck);
const std::string kOtherBytes = "other bytes";

class HeldUpdateChangedLater : public HeldUpdate, public testing::WithParamInterface<LaterChange> {};

// Each ends with app.asar the old archive, the run refused, and nothing
// installed anywhere: the checked file is known by its change time and its
// identity, not by its name.
TEST_P(HeldUpdateChangedLater, IsNotInstalled) {
  const LaterChange& change = GetParam();
  // An install folder moved away is the test's to remove.
  const ScopeExit removeMovedRoot([folder = MovedRoot(install)] {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  });
  const Process updater = StartUpdater(install);
  ASSERT_TRUE(updater) << "cannot start updater.exe: error " << GetLastError();
  ASSERT_TRUE(WaitUntil([&] { return ListedLogSize(install) >= LogSizeAfterFailedAttempts(1); }, 30s))
      << "the updater never failed a first attempt";
  ASSERT_TRUE(change.make(install)) << "the change could not be made: error " << GetLastError();
  scanner.Reset();
  const SeenRun outcome = AnswerDialogsUntilExit(updater, 30s);

  const fs::path held = change.heldFolder(install);
  EXPECT_EQ(outcome.exitCode, 1u);
  const auto finalLog = ReadBytes(held / L"updater.log");
  ASSERT_TRUE(finalLog);
  EXPECT_TRUE(finalLog->starts_with(kLogUpToTheReplacement + StartOf(kReplaceAttemptFailedLine, "1", "rename")))
      << *finalLog;
  EXPECT_TRUE(finalLog->ends_with(")\r\n" + change.line)) << *finalLog;
  EXPECT_TRUE(ReadBytes(held / L"app.asar") == oldArchive) << "app.asar changed";
  if (change.checkedAt) {
    EXPECT_TRUE(ReadBytes(held / change.checkedAt) == checked) << "the checked update is gone";
  }
  if (held != install.Resources()) {
    EXPECT_FALSE(fs::exists(install.Resources() / L"app.asar")) << "installed in the new folder";
  }
  if (change.underTheName) {
    EXPECT_EQ(install.Read(L"app.asar.update"), change.underTheName);
  }
  ASSERT_TRUE(DisplayAvailable()) << kNoDisplay;
  ASSERT_EQ(outcome.dialogs.size(), 1u);
  EXPECT_EQ(outcome.dialogs[0].text, BoxOf(Outcome::ChangedAfterCheck));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, HeldUpdateChangedLater,
    testing::Values(
        // Windows refuses an attribute handle this; Wine, and so Proton, allows it.
        LaterChange{
            "CutAndGrownBackToItsSize",
            [](const InstallFolder& install) { return CutAndGrowBack(install.Resources() / L"app.asar.update"); },
            kChangedLine, kInPlace},
        LaterChange{"WrittenInPlaceByALinuxProcess",
                    [](const InstallFolder& install) {
                      return RunOnLinux(install.Resources(),
                                        "dd if=/dev/zero of=app.asar.update bs=1000 count=1 seek=1 conv=notrunc "
                                        "status=none");
                    },
                    kChangedLine, kInPlace},
        // Moving the held file moves its change time as well.
        LaterChange{"NameTakenByALinuxProcess",
                    [](const InstallFolder& install) {
                      return RunOnLinux(install.Resources(),
                                        "mv app.asar.update taken.asar && printf 'other bytes' > app.asar.update");
                    },
                    kChangedLine, kInPlace, L"taken.asar", kOtherBytes},
        // Wine renames a held file by the name it was opened under, whatever
        // now lies there; it lets no Windows program move the updater's
        // working folder, but the install folder above it, yes.
        LaterChange{"InstallFolderMovedByAWindowsProgram",
                    [](const InstallFolder& install) {
                      if (!MoveFileExW(install.Root().c_str(), MovedRoot(install).c_str(), 0)) return false;
                      fs::create_directories(install.Resources());
                      install.Write(L"app.asar.update", kOtherBytes);
                      return true;
                    },
                    kReplacedLine, [](const InstallFolder& install) { return MovedRoot(install) / L"resources"; },
                    L"app.asar.update", kOtherBytes},
        // Gone with nothing in its place: refused at the next attempt, not
        // tried until the attempts run out.
        LaterChange{"InstallFolderMovedAwayByAWindowsProgram",
                    [](const InstallFolder& install) {
                      return MoveFileExW(install.Root().c_str(), MovedRoot(install).c_str(), 0) != FALSE;
                    },
                    kReplacedLine, [](const InstallFolder& install) { return MovedRoot(install) / L"resources"; },
                    L"app.asar.update"},
        LaterChange{"FolderMovedAwayByALinuxProcess",
                    [](const InstallFolder& install) { return RunOnLinux(install.Root(), "mv resources moved"); },
                    kReplacedLine, [](const InstallFolder& install) { return install.Root() / L"moved"; },
                    L"app.asar.update"},
        LaterChange{"FolderSwappedByALinuxProcess",
                    [](const InstallFolder& install) {
                      return RunOnLinux(install.Root(),
                                        "mv resources moved && mkdir resources && "
                                        "printf 'other bytes' > resources/app.asar.update");
                    },
                    kReplacedLine, [](const InstallFolder& install) { return install.Root() / L"moved"; },
                    L"app.asar.update", kOtherBytes}),
    testing::PrintToStringParamName());

}  // namespace
