// The real process table against real processes: what it ends and what it leaves.
#include "toolhelp_process_table.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "install_folder.h"
#include "process_handle.h"
#include "process_snapshot.h"

namespace {

using namespace std::chrono_literals;

// A stand-in helper that waits to be ended, as the snapshot lists it.
class ListedProcess : public testing::Test {
 protected:
  void SetUp() override {
    process_ = Process::Start(install_.Helper(), L"--children 0 --grandchildren 0", install_.Resources());
    ASSERT_TRUE(process_);
    const auto snapshot = ReadProcessSnapshot();
    ASSERT_TRUE(snapshot);
    for (const ProcessEntry& entry : *snapshot) {
      if (entry.processId == process_.Id()) listed_ = entry;
    }
    ASSERT_TRUE(listed_.created) << "the snapshot must list the process with its creation time";
  }

  const InstallFolder install_;
  Process process_;
  ProcessEntry listed_;
  ToolhelpProcessTable table_;
};

TEST_F(ListedProcess, WhoseCreationTimeDiffersOrIsUnknownIsLeftRunning) {
  for (const std::optional<std::uint64_t> created :
       {std::optional<std::uint64_t>(*listed_.created + 1), std::optional<std::uint64_t>()}) {
    ProcessEntry other = listed_;
    other.created = created;
    EXPECT_EQ(table_.Terminate(other).result, TerminationResult::NotTheSame);
  }
  EXPECT_TRUE(process_.IsRunning());
}

// That the table then holds the ended process cannot be seen under Wine: it
// lets an ended process be opened after every handle to it is closed, and
// counts no handles (GetProcessHandleCount answers 0). The native
// SystemProcessTable tests show it over recorded calls.
TEST_F(ListedProcess, WhoseCreationTimeMatchesIsEndedWithExitCodeOne) {
  ASSERT_EQ(table_.Terminate(listed_).result, TerminationResult::Terminated);
  const AwaitOutcome awaited = table_.AwaitTerminated();
  EXPECT_EQ(awaited.stillExiting, 0u);
  EXPECT_EQ(awaited.error, 0u);
  EXPECT_EQ(process_.WaitForExit(0ms), 1u);
  table_.ReleaseEnded();
}

TEST_F(ListedProcess, ThatCannotBeOpenedIsUnreachable) {
  ProcessEntry nobody = listed_;
  nobody.processId = 0xfffffff0;  // no process has it

  const TerminationOutcome outcome = table_.Terminate(nobody);
  EXPECT_EQ(outcome.result, TerminationResult::Unreachable);
  EXPECT_EQ(outcome.error, static_cast<std::uint32_t>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(process_.IsRunning());
}

TEST(ProcessesToSpare, IncludeTheRunItself) {
  ToolhelpProcessTable table;
  const auto spared = table.ProcessesToSpare();
  EXPECT_NE(std::find(spared.begin(), spared.end(), GetCurrentProcessId()), spared.end());
}

}  // namespace
