// The lines a run writes on its way, typed here once more: the run's tests
// and the whole runs take them from the updater, so only this sees a change
// to one (the guide quotes most of them, the package's tests some).
#include "progress_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "named_case.h"
#include "outcome_lines.h"

namespace {

using test_support::PrintTo;

struct PinnedLine {
  const char* name;
  std::string text;  // with sample details
  std::string pinned;
};

const PinnedLine kPinnedLines[] = {
    {.name = "Started", .text = TextOf(kStartedLine), .pinned = "=== Updater started ==="},
    {.name = "JobMembershipUnknown",
     .text = TextOf(kJobMembershipUnknownLine, "6"),
     .pinned = "Could not tell whether the updater runs in a job (error 6)"},
    {.name = "StayedInJob",
     .text = TextOf(kStayedInJobLine, "5"),
     .pinned = "Could not leave the launcher's job (error 5), the update runs in it"},
    {.name = "CopyStillInJob",
     .text = TextOf(kCopyStillInJobLine),
     .pinned = "Still in a job after leaving the launcher's, the update runs in it"},
    {.name = "Killing", .text = TextOf(kKillingLine), .pinned = "Killing ZARVEN_LAUNCHER.exe..."},
    {.name = "NotEnded",
     .text = TextOf(kNotEndedLine, "1234", "terminate", "5"),
     .pinned = "Could not end process 1234 (terminate: error 5)"},
    {.name = "WaitFailed",
     .text = TextOf(kWaitFailedLine, "6"),
     .pinned = "Could not wait for the ended processes (wait: error 6)"},
    {.name = "ListFailed",
     .text = TextOf(kListFailedLine, "8"),
     .pinned = "Could not list the processes (list: error 8)"},
    {.name = "Replacing", .text = TextOf(kReplacingLine), .pinned = "Replacing app.asar..."},
    {.name = "ReplaceAttemptFailed",
     .text = TextOf(kReplaceAttemptFailedLine, "12", "set attributes", "32"),
     .pinned = "Attempt 12 to replace app.asar failed (set attributes: error 32)"},
    {.name = "MarkNotRestored",
     .text = TextOf(kMarkNotRestoredLine, "app.asar.update", "1224"),
     .pinned = "Could not give app.asar.update its read-only mark back (set attributes: error 1224)"},
};

class ProgressLine : public testing::TestWithParam<PinnedLine> {};

TEST_P(ProgressLine, IsAsPinned) { EXPECT_EQ(GetParam().text, GetParam().pinned); }

INSTANTIATE_TEST_SUITE_P(Table, ProgressLine, testing::ValuesIn(kPinnedLines), testing::PrintToStringParamName());

// Tests that wait for a line to begin match its start alone.
TEST(ProgressLineStart, EndsWithTheTextAfterTheLastDetailGiven) {
  EXPECT_EQ(StartOf(kReplaceAttemptFailedLine), "Attempt ");
  EXPECT_EQ(StartOf(kReplaceAttemptFailedLine, "2"), "Attempt 2 to replace app.asar failed (");
  EXPECT_EQ(StartOf(kReplaceAttemptFailedLine, "1", "rename"), "Attempt 1 to replace app.asar failed (rename: error ");
}

}  // namespace
