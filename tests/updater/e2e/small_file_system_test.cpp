// A whole updater run where the waiting update is a link to a file on
// another file system and the install's own file system is nearly full, as
// with_small_file_system.sh prepares it: a rename cannot move the update in,
// and a copy in its place would run out of space halfway through app.asar.
// The link is refused before either is tried.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "dialogs.h"
#include "install_folder.h"
#include "outcome_lines.h"
#include "process_handle.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr wchar_t kInstallVariable[] = L"ZARVEN_SMALL_INSTALL";

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream stream(file, std::ios::binary);
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(stream.flush()) << "cannot write " << file.string();
}

// The prepared folder, named by its Unix path, as the program sees it.
fs::path PreparedFolder() {
  std::wstring unixPath(32768, L'\0');
  unixPath.resize(GetEnvironmentVariableW(kInstallVariable, unixPath.data(), static_cast<DWORD>(unixPath.size())));
  if (unixPath.empty()) return {};
  for (wchar_t& character : unixPath) {
    if (character == L'/') character = L'\\';
  }
  // Wine's Z: drive is the Unix root.
  return fs::path(L"Z:" + unixPath);
}

TEST(SmallFileSystem, UpdateLinkedFromAnotherFileSystemLeavesTheArchiveWhole) {
  const fs::path folder = PreparedFolder();
  ASSERT_FALSE(folder.empty()) << "run through with_small_file_system.sh, which mounts the small file system";
  const fs::path resources = folder / L"install" / L"resources";
  // Together more than the 64 KiB file system holds.
  const std::string oldArchive = ArchiveHolding(std::string(24 * 1024, 'o'));
  const std::string newArchive = ArchiveHolding(std::string(96 * 1024, 'n'));
  WriteBytes(resources / L"app.asar", oldArchive);
  WriteBytes(folder / L"download" / L"app.asar.update", newArchive);
  ASSERT_EQ(ReadBytes(resources / L"app.asar.update"), newArchive) << "app.asar.update must lead to the download";

  const Process updater = Process::Start(BuiltProgram(L"updater.exe"), L"", resources);
  ASSERT_TRUE(updater) << "cannot start updater.exe: error " << GetLastError();
  const SeenRun outcome = AnswerDialogsUntilExit(updater, 30s);
  ASSERT_TRUE(outcome.exitCode) << "the updater did not end";

  const auto archive = ReadBytes(resources / L"app.asar");
  ASSERT_TRUE(archive);
  EXPECT_TRUE(*archive == oldArchive || *archive == newArchive)
      << "app.asar is neither archive but " << archive->size() << " bytes of a mix";
  const auto log = ReadBytes(resources / L"updater.log");
  ASSERT_TRUE(log);
  EXPECT_EQ(*outcome.exitCode, 1u);
  EXPECT_TRUE(log->ends_with(InLog(Outcome::UpdateIsLink))) << *log;
  EXPECT_EQ(*archive, oldArchive);
  EXPECT_EQ(ReadBytes(resources / L"app.asar.update"), newArchive);
  ASSERT_TRUE(DisplayAvailable()) << kNoDisplay;
  ASSERT_EQ(outcome.dialogs.size(), 1u);
  EXPECT_EQ(outcome.dialogs[0].text, BoxOf(Outcome::UpdateIsLink));
}

}  // namespace
