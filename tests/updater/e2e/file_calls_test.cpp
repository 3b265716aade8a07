// The log's and the update's calls on what a name really is, under Wine: the
// flags every open by name passes (recorded, since Wine 8 makes no Windows
// links to open), where a name led, and what the change time shows.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "file_queries.h"
#include "install_folder.h"
#include "linux_side.h"
#include "system_code_text.h"
#include "unique_handle.h"
#include "windows_log_file_calls.h"
#include "windows_update_file_calls.h"

namespace {

namespace fs = std::filesystem;

struct OpenCall {
  std::wstring name;
  DWORD access;
  DWORD share;
  DWORD flags;
};

std::vector<OpenCall> g_opens;

// Records each open by name, then opens as asked.
HANDLE WINAPI RecordingCreateFile(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                  DWORD disposition, DWORD flags, HANDLE templateFile) {
  g_opens.push_back({name, access, share, flags});
  return CreateFileW(name, access, share, security, disposition, flags, templateFile);
}

// The test works in the install's resources folder, as the updater does.
class InResources : public testing::Test {
 protected:
  void SetUp() override {
    g_opens.clear();
    ASSERT_TRUE(GetCurrentDirectoryW(MAX_PATH, before_));
    ASSERT_TRUE(SetCurrentDirectoryW(install.Resources().c_str()));
  }
  void TearDown() override { SetCurrentDirectoryW(before_); }

  const InstallFolder install;

 private:
  wchar_t before_[MAX_PATH] = {};
};

// Windows follows a symbolic link that is opened without the flag: the log
// would be written into, and the update installed from, whatever it names.
TEST_F(InResources, EveryOpenByNameTakesALinkAsItself) {
  install.Write(L"app.asar", "archive");
  install.Write(L"app.asar.update", "update");
  {
    WindowsLogFileCalls log(RecordingCreateFile);
    FileIdentity identity;
    ASSERT_EQ(log.CreateNew(L"updater.log"), kErrorSuccess);
    log.Close();
    ASSERT_EQ(log.OpenExisting(L"updater.log"), kErrorSuccess);
    ASSERT_EQ(log.QueryIdentityOf(L"app.asar", identity), kErrorSuccess);
  }
  {
    WindowsUpdateFileCalls update(RecordingCreateFile);
    FileIdentity identity;
    ASSERT_EQ(update.Open(L"app.asar.update"), kErrorSuccess);
    ASSERT_EQ(update.QueryIdentityOf(L"app.asar", identity), kErrorSuccess);
  }
  ASSERT_EQ(g_opens.size(), 5u);
  for (const OpenCall& open : g_opens) {
    SCOPED_TRACE(open.name);
    EXPECT_NE(open.flags & FILE_FLAG_OPEN_REPARSE_POINT, 0u);
  }
  // The log is shared with nobody, and its name can be removed through it.
  EXPECT_EQ(g_opens[0].share, 0u);
  EXPECT_EQ(g_opens[1].share, 0u);
  EXPECT_NE(g_opens[1].access & DELETE, 0u);
  // The update with reading only: nobody else writes, cuts, renames or deletes it.
  EXPECT_EQ(g_opens[3].share, static_cast<DWORD>(FILE_SHARE_READ));
  EXPECT_EQ(g_opens[3].access & (GENERIC_READ | GENERIC_WRITE | DELETE), GENERIC_READ | GENERIC_WRITE | DELETE);
}

// What only looks at a file asks for its attributes alone, an open whose
// sharing Windows' own file systems and Wine do not check, and shares
// everything for a file system that checks it all the same: no holder of the
// file or of its folder is in its way.
TEST_F(InResources, QueriesAskOnlyForAttributes) {
  install.Write(L"app.asar.update", "update");
  WindowsUpdateFileCalls update(RecordingCreateFile);
  ASSERT_EQ(update.Open(L"app.asar.update"), kErrorSuccess);
  g_opens.clear();
  OpenFileFacts facts;
  FileIdentity identity;
  ASSERT_EQ(update.QueryFacts(L"app.asar.update", facts), kErrorSuccess);
  ASSERT_EQ(update.QueryIdentityOf(L"app.asar.update", identity), kErrorSuccess);
  ASSERT_EQ(g_opens.size(), 2u);  // the folder, then the name
  for (const OpenCall& open : g_opens) {
    SCOPED_TRACE(open.name);
    EXPECT_EQ(open.access, static_cast<DWORD>(FILE_READ_ATTRIBUTES));
    EXPECT_EQ(open.share, static_cast<DWORD>(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));
  }
}

// Without the 128-bit id (FAT), two files whose indexes differ in either half
// or whose volumes differ are two files. Wine always has the id, so the index
// is given here as FAT would report it.
TEST(IndexIdentity, EveryPartOfTheIndexTellsFilesApart) {
  BY_HANDLE_FILE_INFORMATION base{};
  base.dwVolumeSerialNumber = 0x5a000000;
  base.nFileIndexHigh = 0x12;
  base.nFileIndexLow = 0x34;
  const FileIdentity identity = IndexIdentity(base);
  EXPECT_EQ(IndexIdentity(base), identity);
  struct Row {
    const char* what;
    DWORD volume;
    DWORD high;
    DWORD low;
  };
  for (const Row& row :
       {Row{"another volume", 0x5a000001, 0x12, 0x34}, Row{"another high half", 0x5a000000, 0x13, 0x34},
        Row{"another low half", 0x5a000000, 0x12, 0x35}, Row{"halves swapped", 0x5a000000, 0x34, 0x12}}) {
    SCOPED_TRACE(row.what);
    BY_HANDLE_FILE_INFORMATION other = base;
    other.dwVolumeSerialNumber = row.volume;
    other.nFileIndexHigh = row.high;
    other.nFileIndexLow = row.low;
    EXPECT_NE(IndexIdentity(other), identity);
  }
}

struct Found {
  OpenFileFacts facts;
  FileIdentity named;
};

Found Open(const wchar_t* name) {
  WindowsUpdateFileCalls update;
  Found found;
  EXPECT_EQ(update.Open(name), kErrorSuccess) << "cannot open " << fs::path(name).string();
  EXPECT_EQ(update.QueryFacts(name, found.facts), kErrorSuccess);
  EXPECT_EQ(update.QueryIdentityOf(name, found.named), kErrorSuccess);
  return found;
}

// Wine shows a Linux symbolic link as a plain file with one link, and follows
// it whatever the flags: only where the file opened lies tells.
TEST_F(InResources, FactsTellWhereANameLed) {
  install.Write(L"app.asar", "archive");
  ASSERT_TRUE(CreateHardLinkW(L"hard", L"app.asar", nullptr));
  LinuxLinks links(install.Resources());
  ASSERT_TRUE(links.Make("link", "app.asar"));
  ASSERT_TRUE(links.Make("out", "../launcher_helper.exe"));

  const Found archive = Open(L"app.asar");
  EXPECT_TRUE(archive.facts.atItsName);
  EXPECT_EQ(archive.facts.links, 2u);
  EXPECT_EQ(archive.facts.identity, archive.named);

  const Found hard = Open(L"hard");
  EXPECT_TRUE(hard.facts.atItsName);
  EXPECT_EQ(hard.facts.identity, archive.facts.identity);

  const Found link = Open(L"link");
  EXPECT_FALSE(link.facts.atItsName);
  EXPECT_EQ(link.facts.identity, archive.facts.identity);

  const Found out = Open(L"out");
  EXPECT_FALSE(out.facts.atItsName);
  EXPECT_NE(out.facts.identity, archive.facts.identity);

  // A file of the same name further down: its final path starts with the
  // folder and ends with the name, and is longer.
  fs::create_directory(install.Resources() / L"sub");
  { std::ofstream(install.Resources() / L"sub" / L"twin", std::ios::binary) << "twin"; }
  ASSERT_TRUE(links.Make("twin", "sub/twin"));
  const Found twin = Open(L"twin");
  EXPECT_FALSE(twin.facts.atItsName);
  EXPECT_EQ(twin.facts.identity, Open(L"sub\\twin").facts.identity);

  // Windows names files without regard to case.
  const Found upper = Open(L"APP.ASAR");
  EXPECT_TRUE(upper.facts.atItsName);
  EXPECT_EQ(upper.facts.identity, archive.facts.identity);
}

// A drive's root ends with its backslash, which the name's folder part holds too.
TEST(FactsOfAFile, AtTheRootOfADriveIsAtItsName) {
  const std::wstring name = L"C:\\zarven-facts-" + std::to_wstring(GetCurrentProcessId()) + L".asar";
  { std::ofstream(fs::path(name), std::ios::binary) << "archive"; }
  const Found found = Open(name.c_str());
  std::error_code ignored;
  fs::remove(name, ignored);
  EXPECT_TRUE(found.facts.atItsName);
}

// What the held update's check relies on: under Wine a handle with attribute
// rights only can cut a held file and grow it back, and a Linux process
// writes it whatever its sharing; either moves the change time, which no
// program sets back.
TEST_F(InResources, ChangeTimeShowsAnyChangeToAHeldFile) {
  install.Write(L"app.asar.update", std::string(4096, 'u'));
  WindowsUpdateFileCalls held;
  ASSERT_EQ(held.Open(L"app.asar.update"), kErrorSuccess);
  OpenFileFacts checked;
  ASSERT_EQ(held.QueryFacts(L"app.asar.update", checked), kErrorSuccess);
  Sleep(20);  // a coarse clock tick of Linux file times

  {
    const UniqueFileHandle attributesOnly(CreateFileW(L"app.asar.update", FILE_WRITE_ATTRIBUTES,
                                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                      OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(attributesOnly);
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = 3096;
    ASSERT_TRUE(SetFileInformationByHandle(attributesOnly.Get(), FileEndOfFileInfo, &end, sizeof end))
        << "the system does not let an attribute handle cut the file: error " << GetLastError();
    end.EndOfFile.QuadPart = 4096;
    ASSERT_TRUE(SetFileInformationByHandle(attributesOnly.Get(), FileEndOfFileInfo, &end, sizeof end));
    // The times as they were: the change time cannot follow.
    FILE_BASIC_INFO times{};
    times.ChangeTime.QuadPart = checked.changeTime;
    times.LastWriteTime.QuadPart = checked.lastWriteTime;
    EXPECT_TRUE(SetFileInformationByHandle(attributesOnly.Get(), FileBasicInfo, &times, sizeof times));
  }
  OpenFileFacts cut;
  ASSERT_EQ(held.QueryFacts(L"app.asar.update", cut), kErrorSuccess);
  EXPECT_EQ(cut.size, checked.size);
  EXPECT_NE(cut.changeTime, checked.changeTime);

  Sleep(20);
  ASSERT_TRUE(
      RunOnLinux(install.Resources(), "printf x | dd of=app.asar.update bs=1 seek=100 conv=notrunc status=none"));
  OpenFileFacts written;
  ASSERT_EQ(held.QueryFacts(L"app.asar.update", written), kErrorSuccess);
  EXPECT_EQ(written.size, checked.size);
  EXPECT_NE(written.changeTime, cut.changeTime);
}

// A bare name would be renamed where the file lies; the working folder is
// where app.asar is.
TEST_F(InResources, RenameGoesToTheWorkingFolder) {
  const fs::path elsewhere = install.Root() / L"download";
  fs::create_directory(elsewhere);
  install.Write(L"app.asar", "old");
  { std::ofstream(elsewhere / L"new.asar", std::ios::binary) << "new"; }
  WindowsUpdateFileCalls update;
  ASSERT_EQ(update.Open((elsewhere / L"new.asar").wstring()), kErrorSuccess);

  EXPECT_EQ(update.Rename(L"app.asar"), kErrorSuccess);
  update.Close();
  EXPECT_EQ(install.Read(L"app.asar"), "new");
  EXPECT_FALSE(fs::exists(elsewhere / L"app.asar"));
}

}  // namespace
