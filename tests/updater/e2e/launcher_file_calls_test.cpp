// The launcher check's calls on the executable under Wine: the share mode of
// its one open (recorded), which holders it meets, reads of a file cut short
// from Linux, and whether the name still leads to the file held.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "install_folder.h"
#include "linux_side.h"
#include "named_case.h"
#include "system_code_text.h"
#include "unique_handle.h"
#include "windows_launcher_file_calls.h"

namespace {

namespace fs = std::filesystem;
using test_support::PrintTo;

struct OpenCall {
  std::wstring name;
  DWORD access;
  DWORD share;
};

std::vector<OpenCall> g_opens;

// Records each open by name, then opens as asked.
HANDLE WINAPI RecordingCreateFile(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                  DWORD disposition, DWORD flags, HANDLE templateFile) {
  g_opens.push_back({name, access, share});
  return CreateFileW(name, access, share, security, disposition, flags, templateFile);
}

const std::string kExecutable(64 * 1024, 'x');

class LauncherFile : public testing::Test {
 protected:
  void SetUp() override {
    g_opens.clear();
    install.Write(L"ZARVEN_LAUNCHER.exe", kExecutable);
  }

  const InstallFolder install;
  const std::wstring path = (install.Resources() / L"ZARVEN_LAUNCHER.exe").wstring();
};

// Read only, and shared with everything, so that a scanner or a sync tool
// that holds it and shares is no obstacle; the name is then asked what it leads to.
TEST_F(LauncherFile, OpenedForReadingSharingEverything) {
  WindowsLauncherFileCalls calls(RecordingCreateFile);
  ASSERT_EQ(calls.Open(path), kErrorSuccess);
  ASSERT_FALSE(g_opens.empty());
  EXPECT_EQ(g_opens[0].name, path);
  EXPECT_EQ(g_opens[0].access, static_cast<DWORD>(GENERIC_READ));
  EXPECT_EQ(g_opens[0].share, static_cast<DWORD>(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));

  g_opens.clear();
  bool same = false;
  ASSERT_EQ(calls.IsAt(path, same), kErrorSuccess);
  EXPECT_TRUE(same);
  ASSERT_FALSE(g_opens.empty());
  EXPECT_EQ(g_opens.back().name, path) << "the identity before the relaunch is the name's";
  EXPECT_EQ(g_opens.back().access & (GENERIC_READ | FILE_READ_DATA), 0u) << "the name is only queried";
}

struct HolderCase {
  const char* name;
  DWORD access;
  DWORD share;
  SystemCode open;
};

const HolderCase kHolders[] = {
    {"ReadingAndWritingSharingEverything", GENERIC_READ | GENERIC_WRITE,
     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, kErrorSuccess},
    {"WritingSharingReadingAndWriting", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, kErrorSuccess},
    {"DeletingSharingEverything", DELETE | GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
     kErrorSuccess},
    {"ReadingSharingReading", GENERIC_READ, FILE_SHARE_READ, kErrorSuccess},
    {"ReadingSharingNothing", GENERIC_READ, 0, kErrorSharingViolation},
    {"ReadingAndWritingSharingWritingOnly", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, kErrorSharingViolation},
};

class LauncherHeld : public LauncherFile, public testing::WithParamInterface<HolderCase> {};

TEST_P(LauncherHeld, OpenedUnlessTheHolderSharesNoReading) {
  const UniqueFileHandle holder(
      CreateFileW(path.c_str(), GetParam().access, GetParam().share, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(holder) << "error " << GetLastError();
  WindowsLauncherFileCalls calls;

  ASSERT_EQ(calls.Open(path), GetParam().open);
  if (GetParam().open != kErrorSuccess) return;
  std::array<std::uint8_t, 16> bytes{};
  EXPECT_EQ(calls.ReadAt(kExecutable.size() - bytes.size(), bytes), kErrorSuccess);
  EXPECT_EQ(bytes[0], 'x');
}

INSTANTIATE_TEST_SUITE_P(Table, LauncherHeld, testing::ValuesIn(kHolders), testing::PrintToStringParamName());

// A Linux process ignores Windows sharing: what it cut is a code, never a fault.
TEST_F(LauncherFile, ReadsPastACutFromLinuxFailWithACode) {
  WindowsLauncherFileCalls calls;
  ASSERT_EQ(calls.Open(path), kErrorSuccess);
  std::uint64_t size = 0;
  ASSERT_EQ(calls.Size(size), kErrorSuccess);
  ASSERT_EQ(size, kExecutable.size());
  ASSERT_TRUE(RunOnLinux(install.Resources(), "truncate -s 1000 ZARVEN_LAUNCHER.exe"));

  std::array<std::uint8_t, 100> bytes{};
  EXPECT_EQ(calls.ReadAt(900, bytes), kErrorSuccess);
  EXPECT_EQ(calls.ReadAt(950, bytes), kErrorHandleEof);
  EXPECT_EQ(calls.ReadAt(size - bytes.size(), bytes), kErrorHandleEof);
}

// Another build put in its place while it is held: the shell would start that one.
TEST_F(LauncherFile, NameLeadsElsewhereAfterARenameOverIt) {
  install.Write(L"other build.exe", "y");
  WindowsLauncherFileCalls calls;
  ASSERT_EQ(calls.Open(path), kErrorSuccess);
  const std::wstring other = (install.Resources() / L"other build.exe").wstring();
  // A rename over a file still open is refused, as Windows refuses it
  // without the newer rename semantics; a Linux one is not.
  EXPECT_FALSE(MoveFileExW(other.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING));
  bool same = false;
  ASSERT_EQ(calls.IsAt(path, same), kErrorSuccess);
  EXPECT_TRUE(same);
  ASSERT_TRUE(RunOnLinux(install.Resources(), "mv 'other build.exe' ZARVEN_LAUNCHER.exe"));

  ASSERT_EQ(calls.IsAt(path, same), kErrorSuccess);
  EXPECT_FALSE(same);
}

}  // namespace
