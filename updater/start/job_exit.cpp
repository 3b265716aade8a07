#include "job_exit.h"

namespace {

// Limits that cannot be read are not known to end the run.
bool EndsWithLauncher(StartCalls& calls) {
  bool endsWithLauncher = false;
  return calls.JobEndsWithLauncher(endsWithLauncher) == kErrorSuccess && endsWithLauncher;
}

}  // namespace

JobExit LeaveJob(StartCalls& calls) {
  const bool copy = calls.TakeCopyMark();
  bool inJob = false;
  const SystemCode asked = calls.InJob(inJob);
  if (copy) {
    // A second restart would meet the same job: the copy goes on wherever it is.
    return {.start = asked == kErrorSuccess && inJob ? JobStart::CopyStillInJob : JobStart::Copy};
  }
  if (asked != kErrorSuccess) return {.start = JobStart::MembershipUnknown, .error = asked};
  if (!inJob) return {};

  const SystemCode refused = calls.StartCopyOutsideJob();
  if (refused == kErrorSuccess) return {.start = JobStart::CopyEnded, .copyStatus = calls.WaitForCopy()};
  // Access denied: the job lets no process break away.
  if (refused == kErrorAccessDenied && EndsWithLauncher(calls)) {
    // Going on would end the launcher and, with it, this run halfway.
    return {.start = JobStart::Refused, .error = refused};
  }
  return {.start = JobStart::StayedInJob, .error = refused};
}
