// The thin system calls under Wine: a refusal comes back as the system's
// code, never as success.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "install_folder.h"
#include "process_handle.h"
#include "unique_handle.h"
#include "win32_process_calls.h"
#include "windows_update_file_calls.h"

namespace {

using namespace std::chrono_literals;

// A flush that is refused must not let the rename go ahead as if the data were on the disk.
TEST(UpdateFileCalls, FlushThroughAHandleThatCannotWriteGivesTheSystemsCode) {
  const InstallFolder install;
  install.Write(L"app.asar.update", "update");
  UniqueFileHandle readOnly(CreateFileW((install.Resources() / L"app.asar.update").c_str(), GENERIC_READ,
                                        FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(readOnly);
  WindowsUpdateFileCalls calls(std::move(readOnly));

  EXPECT_EQ(calls.Flush(), static_cast<std::uint32_t>(ERROR_ACCESS_DENIED));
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

  EXPECT_EQ(calls.Terminate(reinterpret_cast<ProcessHandle>(limited.Get()), 1),
            static_cast<std::uint32_t>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(helper.IsRunning());
}

}  // namespace
