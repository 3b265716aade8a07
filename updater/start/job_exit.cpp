#include "job_exit.h"

#include "system_codes.h"

JobExit LeaveJob(StartCalls& calls) {
  const bool copy = calls.TakeCopyMark();
  const JobAnswer inJob = calls.InJob();
  if (copy) {
    // A second restart would meet the same job: the copy goes on wherever it is.
    return {.start = inJob.value.value_or(false) ? JobStart::CopyStillInJob : JobStart::Copy};
  }
  if (!inJob.value) return {.start = JobStart::MembershipUnknown, .error = inJob.error};
  if (!*inJob.value) return {};

  const std::optional<std::uint32_t> refused = calls.StartCopyOutsideJob();
  if (!refused) return {.start = JobStart::CopyEnded, .copyStatus = calls.WaitForCopy()};
  // Access denied: the job lets no process break away.
  if (*refused == kErrorAccessDenied && calls.JobEndsWithLauncher().value.value_or(false)) {
    // Going on would end the launcher and, with it, this run halfway.
    return {.start = JobStart::Refused, .error = *refused};
  }
  return {.start = JobStart::StayedInJob, .error = *refused};
}
