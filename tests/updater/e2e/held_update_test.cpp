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
#include "install_folder.h"
#include "polling.h"
#include "unique_handle.h"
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

// Whether another program holding the update for writing is refused now.
bool UpdaterHolds(const fs::path& update) {
  const UniqueFileHandle probe(CreateFileW(update.c_str(), GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, 0, nullptr));
  return !probe && GetLastError() == ERROR_SHARING_VIOLATION;
}

TEST(HeldUpdate, EveryChangeFromTheCheckToTheRenameIsRefused) {
  const UpdaterInstall updaterInstall(L"--children 0 --grandchildren 0");
  const InstallFolder& install = updaterInstall.Folder();
  const fs::path update = install.Resources() / L"app.asar.update";
  const fs::path scratch = install.Root() / L"scratch";
  fs::create_directory(scratch);
  const std::string oldArchive = ArchiveHolding("old archive");
  // Large enough that its check takes a while.
  const std::string checked = ReadArchiveFixture("valid-full.asar");
  install.Write(L"app.asar", oldArchive);
  install.Write(L"app.asar.update", checked);
  // The old archive held, as by a scanner, for the first attempts to rename over it.
  UniqueFileHandle scanner(CreateFileW((install.Resources() / L"app.asar").c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(scanner);

  const Process updater = StartUpdater(install);
  ASSERT_TRUE(updater) << "cannot start updater.exe: error " << GetLastError();
  ASSERT_TRUE(WaitUntil([&] { return UpdaterHolds(update); }, 20s)) << "the updater never held the update";

  // From here until the update is renamed, nothing may get through. Once
  // the rename is done the name is free, and the next attempt succeeds.
  std::ofstream(scratch / L"error-page.html", std::ios::binary) << kErrorPage;
  std::vector<Attack> attacks = Attacks();
  std::vector<std::string> madeWhileHeld;
  // The scanner lets go once the log says the replacement has begun: the
  // attacks go on through the check, the pause and the attempts that meet
  // the scanner, whatever pace the machine's load gives the updater.
  const std::uint64_t logBeforeReplacing =
      std::string_view("=== Updater started ===\r\nKilling ZARVEN_LAUNCHER.exe...\r\nReplacing app.asar...\r\n").size();
  bool renamed = false;
  while (!renamed && updater.IsRunning() && DialogsOf(updater.Id()).empty()) {
    if (scanner && ListedLogSize(install) >= logBeforeReplacing) scanner.Reset();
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
  scanner.Reset();
  const Outcome outcome = AnswerDialogsUntilExit(updater, 30s);

  EXPECT_TRUE(madeWhileHeld.empty()) << "changed while the updater held it: " << testing::PrintToString(madeWhileHeld);
  EXPECT_EQ(outcome.exitCode, 0u);
  EXPECT_TRUE(outcome.dialogs.empty());
  EXPECT_TRUE(install.Read(L"app.asar") == checked) << "app.asar is not the update checked";
  for (const Attack& attack : attacks) {
    EXPECT_GT(attack.refused, 10) << attack.name << " was hardly tried";
  }
}

}  // namespace
