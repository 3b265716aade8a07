// Leaving the launcher's job, against recorded calls.
#include "job_exit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "named_case.h"
#include "system_code_text.h"

namespace {

using Calls = std::vector<std::string>;
using test_support::PrintTo;

// A question the system answers, or the code it gives instead.
struct Answer {
  bool value = false;
  SystemCode error = kErrorSuccess;
};

// Left at its defaults, this scripts a first start outside any job: no copy mark, no membership,
// and every call succeeding. A case therefore names only what differs.
struct Answers {
  bool copyMark = false;
  Answer inJob;
  // kErrorSuccess means that the copy starts, and only then does `copyStatus` come into play. Any
  // other code makes the restart fail.
  SystemCode startRefused = kErrorSuccess;
  std::uint32_t copyStatus = 0;
  Answer endsWithLauncher;
};

// The answer is set only when the call succeeds, as the real calls do.
SystemCode Give(const Answer& answer, bool& value) {
  // On an error the caller's variable keeps whatever it held, so a decision made without looking
  // at the code would rest on the caller's own initial value.
  if (answer.error == kErrorSuccess) value = answer.value;
  return answer.error;
}

// Each override records a fixed text before it answers, so a test can check which questions were
// asked and in what order, not just the decision they led to.
class RecordingStartCalls final : public StartCalls {
 public:
  explicit RecordingStartCalls(const Answers& answers) : answers_(answers) {}
  Calls calls;

  bool TakeCopyMark() override {
    calls.emplace_back("take copy mark");
    return answers_.copyMark;
  }
  SystemCode InJob(bool& inJob) override {
    calls.emplace_back("in job");
    return Give(answers_.inJob, inJob);
  }
  SystemCode StartCopyOutsideJob() override {
    calls.emplace_back("start copy");
    return answers_.startRefused;
  }
  // Unsigned and 32 bits wide, so that a crash status such as 0xC0000005 comes through unchanged.
  std::uint32_t WaitForCopy() override {
    calls.emplace_back("wait for copy");
    return answers_.copyStatus;
  }
  SystemCode JobEndsWithLauncher(bool& endsWithLauncher) override {
    calls.emplace_back("read job limits");
    return Give(answers_.endsWithLauncher, endsWithLauncher);
  }

 private:
  Answers answers_;
};

struct JobCase {
  const char* name;
  Answers answers;
  Calls calls;
  JobStart start;
  // The code that decided the outcome, not simply the last failure: when the limits cannot be read
  // after a refused start, kErrorAccessDenied is still expected, not kErrorInvalidParameter. A
  // copy that cannot read its membership expects kErrorSuccess.
  SystemCode error = kErrorSuccess;
  std::uint32_t copyStatus = 0;
};

// In every case the mark is taken before the job is asked about. kCases copies these lists while
// it is initialised, so they must stay defined above it.
const Calls kAsked = {"take copy mark", "in job"};
const Calls kRestarted = {"take copy mark", "in job", "start copy", "wait for copy"};
// The limits are read only after a start refused with kErrorAccessDenied; a copy that did start is
// waited for instead.
const Calls kRefusedThenLimitsRead = {"take copy mark", "in job", "start copy", "read job limits"};
constexpr Answer kInJob = {.value = true};
constexpr Answer kKillOnClose = {.value = true};
// `value` stays false here and is never handed over, since Give looks at the code first.
constexpr Answer kLimitsUnreadable = {.error = kErrorInvalidParameter};

// Rows that differ in one answer show what decides. With the start refused by kErrorAccessDenied,
// `endsWithLauncher` true gives Refused and false gives StayedInJob, both with the same calls and
// the same error.
const JobCase kCases[] = {
    {.name = "NotInAJob", .answers = {}, .calls = kAsked, .start = JobStart::NotInJob},
    {.name = "InAJobRestartedCopySucceeded",
     .answers = {.inJob = kInJob},
     .calls = kRestarted,
     .start = JobStart::CopyEnded},
    {.name = "InAJobRestartedCopyFailed",
     .answers = {.inJob = kInJob, .copyStatus = 1},
     .calls = kRestarted,
     .start = JobStart::CopyEnded,
     .copyStatus = 1},
    // The copy's status is passed on whatever it is, an NTSTATUS included.
    {.name = "InAJobRestartedCopyCrashed",
     .answers = {.inJob = kInJob, .copyStatus = 0xC0000005},
     .calls = kRestarted,
     .start = JobStart::CopyEnded,
     .copyStatus = 0xC0000005},
    {.name = "BreakawayRefusedInAJobThatEndsItWithTheLauncher",
     .answers = {.inJob = kInJob, .startRefused = kErrorAccessDenied, .endsWithLauncher = kKillOnClose},
     .calls = kRefusedThenLimitsRead,
     .start = JobStart::Refused,
     .error = kErrorAccessDenied},
    {.name = "BreakawayRefusedInAJobThatWouldNotEndIt",
     .answers = {.inJob = kInJob, .startRefused = kErrorAccessDenied},
     .calls = kRefusedThenLimitsRead,
     .start = JobStart::StayedInJob,
     .error = kErrorAccessDenied},
    // Wine answers the limits query, but with no limits at all.
    {.name = "BreakawayRefusedAndTheLimitsUnreadable",
     .answers = {.inJob = kInJob, .startRefused = kErrorAccessDenied, .endsWithLauncher = kLimitsUnreadable},
     .calls = kRefusedThenLimitsRead,
     .start = JobStart::StayedInJob,
     .error = kErrorAccessDenied},
    // A restart that failed for another reason says nothing about the job.
    {.name = "RestartFailedForAnotherReason",
     .answers = {.inJob = kInJob, .startRefused = kErrorNotEnoughMemory, .endsWithLauncher = kKillOnClose},
     .calls = {"take copy mark", "in job", "start copy"},
     .start = JobStart::StayedInJob,
     .error = kErrorNotEnoughMemory},
    {.name = "MembershipUnknown",
     .answers = {.inJob = {.error = kErrorInvalidHandle}},
     .calls = kAsked,
     .start = JobStart::MembershipUnknown,
     .error = kErrorInvalidHandle},
    // Never a second restart, whatever job the copy is in.
    {.name = "CopyOutOfTheJob", .answers = {.copyMark = true}, .calls = kAsked, .start = JobStart::Copy},
    {.name = "CopyStillInAJob",
     .answers = {.copyMark = true, .inJob = kInJob, .endsWithLauncher = kKillOnClose},
     .calls = kAsked,
     .start = JobStart::CopyStillInJob},
    {.name = "CopyThatCannotTellItsJob",
     .answers = {.copyMark = true, .inJob = {.error = kErrorInvalidHandle}},
     .calls = kAsked,
     .start = JobStart::Copy},
};

class LeaveJobCase : public testing::TestWithParam<JobCase> {};

TEST_P(LeaveJobCase, CallsAndDecision) {
  RecordingStartCalls calls(GetParam().answers);

  const JobExit exit = LeaveJob(calls);

  // Comparing the whole list catches a missing, extra or reordered call, such as a second "start
  // copy" made by a copy.
  EXPECT_EQ(calls.calls, GetParam().calls);
  EXPECT_EQ(exit.start, GetParam().start);
  EXPECT_EQ(exit.error, GetParam().error);
  EXPECT_EQ(exit.copyStatus, GetParam().copyStatus);
}

// Each test's suffix is the text its case prints as, so that text must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, LeaveJobCase, testing::ValuesIn(kCases), testing::PrintToStringParamName());

}  // namespace
