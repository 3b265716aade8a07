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
#include "system_code_text.h"

namespace {

using namespace std::chrono_literals;

// A stand-in helper that waits to be ended, as the table's snapshot lists it.
class ListedProcess : public testing::Test {
 protected:
  void SetUp() override {
    process_ = StartHelper();
    ASSERT_TRUE(process_);
    std::vector<ProcessEntry> snapshot;
    ASSERT_EQ(table_.TakeSnapshot(snapshot), kErrorSuccess);
    for (const ProcessEntry& entry : snapshot) {
      if (entry.processId == process_.Id()) listed_ = entry;
    }
    ASSERT_TRUE(listed_.created) << "the snapshot must list the process with its creation time";
    EXPECT_EQ(listed_.created, ProcessCreationTime(process_.Get()));
  }
  void TearDown() override { table_.ReleaseHeld(); }

  [[nodiscard]] Process StartHelper() const {
    return Process::Start(install_.Helper(), L"--children 0 --grandchildren 0", install_.Resources());
  }

  const InstallFolder install_;
  Process process_;
  ProcessEntry listed_;
  ToolhelpProcessTable table_;
};

// The table ends what it holds, not what a creation time names: one an hour
// off, as a clock set back since would show it, changes nothing.
// That the table then holds the ended process cannot be seen under Wine: it
// lets an ended process be opened after every handle to it is closed, and
// counts no handles (GetProcessHandleCount answers 0). The native
// SystemProcessTable tests show it over recorded calls.
TEST_F(ListedProcess, HeldIsEndedWithExitCodeOneWhateverItsListedCreationTime) {
  constexpr std::uint64_t kHour = 36'000'000'000;  // in 100 ns ticks
  ProcessEntry anHourOff = listed_;
  anHourOff.created = *listed_.created + kHour;

  ASSERT_EQ(table_.Terminate(anHourOff).result, TerminationResult::Terminated);
  const AwaitOutcome awaited = table_.AwaitTerminated();
  EXPECT_EQ(awaited.stillExiting, 0u);
  EXPECT_EQ(awaited.error, kErrorSuccess);
  EXPECT_EQ(process_.WaitForExit(0ms), 1u);
}

// Started after the snapshot, or never there: the table holds neither.
TEST_F(ListedProcess, NotInTheSnapshotIsLeftRunning) {
  const Process later = StartHelper();
  ASSERT_TRUE(later);
  for (const DWORD id : {later.Id(), DWORD{0xfffffff0}}) {
    ProcessEntry notHeld = listed_;
    notHeld.processId = id;
    const TerminationOutcome outcome = table_.Terminate(notHeld);
    EXPECT_EQ(outcome.result, TerminationResult::NotTheSame) << id;
    EXPECT_EQ(outcome.error, kErrorSuccess) << id;
  }
  EXPECT_TRUE(later.IsRunning());
  EXPECT_TRUE(process_.IsRunning());
}

TEST(ProcessesToSpare, IncludeTheRunItself) {
  ToolhelpProcessTable table;
  const auto spared = table.ProcessesToSpare();
  EXPECT_NE(std::find(spared.begin(), spared.end(), GetCurrentProcessId()), spared.end());
}

}  // namespace
