// The thin system calls under Wine: a refusal comes back as the system's
// code, never as success.
#include <windows.h>

#include <gtest/gtest.h>
#include <winternl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "install_folder.h"
#include "process_handle.h"
#include "system_code_text.h"
#include "unique_handle.h"
#include "win32_process_calls.h"
#include "windows_update_file_calls.h"

namespace {

using namespace std::chrono_literals;

// Each through a handle that lacks the call's right, or through none: a
// refusal taken for success would let the rename go ahead as if the data were
// on the disk, or leave a read-only mark not given back unreported.
struct RefusedFileCall {
  const char* name;
  DWORD access;  // of the held handle; 0: no file held
  SystemCode (*call)(WindowsUpdateFileCalls&, const std::filesystem::path& folder);
  SystemCode expected;
};

using Folder = const std::filesystem::path&;

const RefusedFileCall kRefusedFileCalls[] = {
    {"Flush", GENERIC_READ, [](WindowsUpdateFileCalls& calls, Folder) { return calls.Flush(); }, kErrorAccessDenied},
    // Wine renames through a handle without the right to delete.
    {"Rename", 0, [](WindowsUpdateFileCalls& calls, Folder folder) { return calls.Rename(folder / L"renamed"); },
     kErrorInvalidHandle},
    {"Delete", GENERIC_READ, [](WindowsUpdateFileCalls& calls, Folder) { return calls.Delete(); }, kErrorAccessDenied},
    {"SetOpenFileAttributes", 0,
     [](WindowsUpdateFileCalls& calls, Folder) { return calls.SetOpenFileAttributes(FILE_ATTRIBUTE_NORMAL); },
     kErrorInvalidHandle},
    {"SetAttributes", 0,
     [](WindowsUpdateFileCalls& calls, Folder folder) {
       return calls.SetAttributes(folder / L"missing", FILE_ATTRIBUTE_NORMAL);
     },
     kErrorFileNotFound},
};

TEST(UpdateFileCalls, RefusedCallsGiveTheSystemsCode) {
  const InstallFolder install;
  install.Write(L"app.asar.update", "update");
  for (const RefusedFileCall& row : kRefusedFileCalls) {
    SCOPED_TRACE(row.name);
    UniqueFileHandle held;
    if (row.access != 0) {
      held.Reset(CreateFileW((install.Resources() / L"app.asar.update").c_str(), row.access, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, 0, nullptr));
      ASSERT_TRUE(held);
    }
    WindowsUpdateFileCalls calls(std::move(held));
    EXPECT_EQ(row.call(calls, install.Resources()), row.expected);
  }
  EXPECT_EQ(install.Read(L"app.asar.update"), "update");
}

// A read that meets the end gets 0 bytes and success from the system: taken
// for progress, the read of a file that came out shorter would never end.
TEST(UpdateFileCalls, ReadPastTheEndGivesEndOfFile) {
  struct Row {
    std::size_t fileSize;
    std::size_t bufferSize;
    SystemCode expected;
  };
  const InstallFolder install;
  for (const Row& row : {Row{6, 6, kErrorSuccess}, Row{6, 7, kErrorHandleEof}, Row{0, 1, kErrorHandleEof}}) {
    SCOPED_TRACE(testing::Message() << row.fileSize << " bytes read into " << row.bufferSize);
    const std::string content(row.fileSize, 'u');
    install.Write(L"app.asar.update", content);
    UniqueFileHandle file(CreateFileW((install.Resources() / L"app.asar.update").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file);
    WindowsUpdateFileCalls calls(std::move(file));
    std::vector<std::uint8_t> buffer(row.bufferSize, 0);
    EXPECT_EQ(calls.Read(buffer), row.expected);
    EXPECT_TRUE(std::equal(content.begin(), content.end(), buffer.begin()));
  }
}

// As a launcher running elevated would refuse it: reported refused, and so
// neither waited for as if it were ending nor counted as ended.
TEST(ProcessCalls, TerminateWithoutTheRightIsRefusedWithTheSystemsCode) {
  const InstallFolder install;
  const Process helper = Process::Start(install.Helper(), L"--children 0 --grandchildren 0", install.Resources());
  ASSERT_TRUE(helper);
  const UniqueProcessHandle limited(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, helper.Id()));
  ASSERT_TRUE(limited);
  Win32ProcessCalls calls;

  EXPECT_EQ(calls.Terminate(reinterpret_cast<ProcessHandle>(limited.Get()), 1), kErrorAccessDenied);
  EXPECT_TRUE(helper.IsRunning());
}

// Windows refuses PROCESS_QUERY_INFORMATION on an elevated process to a
// caller that is not, and on a protected process to anyone, but grants the
// limited right: asked for the first, a launcher run as administrator would
// be neither held nor ended.
TEST(ProcessCalls, OpensAskForTheLimitedQueryRight) {
  struct Row {
    const char* name;
    SystemCode (Win32ProcessCalls::*open)(std::uint32_t, ProcessHandle&);
    ACCESS_MASK expected;
  };
  Win32ProcessCalls calls;
  for (const Row& row :
       {Row{"OpenToQuery", &Win32ProcessCalls::OpenToQuery, PROCESS_QUERY_LIMITED_INFORMATION},
        Row{"Open", &Win32ProcessCalls::Open, PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION}}) {
    SCOPED_TRACE(row.name);
    ProcessHandle opened = 0;
    ASSERT_EQ((calls.*row.open)(GetCurrentProcessId(), opened), kErrorSuccess);
    const UniqueProcessHandle process(reinterpret_cast<HANDLE>(opened));
    // Wine, as Windows, grants the limited right with the full one: only the
    // handle's rights tell which was asked for.
    PUBLIC_OBJECT_BASIC_INFORMATION granted{};
    ASSERT_EQ(NtQueryObject(process.Get(), ObjectBasicInformation, &granted, sizeof granted, nullptr), 0);
    EXPECT_EQ(granted.GrantedAccess, row.expected);
  }
}

}  // namespace
