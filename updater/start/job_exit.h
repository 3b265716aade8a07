#pragma once

#include <cstdint>

#include "start_calls.h"

// How the run starts, decided before it opens its log or stops anything.
enum class JobStart {
  NotInJob,           // runs here
  Copy,               // the copy, out of the launcher's job: runs here
  CopyStillInJob,     // the copy, still in a job that let it go no further: runs here
  MembershipUnknown,  // whether it runs in a job could not be told: runs here
  StayedInJob,        // could not leave a job that would not end it (or whose limits are unknown): runs here
  Refused,            // could not leave a job that would end it with the launcher: stops nothing
  CopyEnded,          // the copy did the whole run: exit with its status
};

struct JobExit {
  JobStart start = JobStart::NotInJob;
  SystemCode error = kErrorSuccess;  // the system's code, for MembershipUnknown, StayedInJob and Refused
  std::uint32_t copyStatus = 0;      // for CopyEnded
};

// A launcher's runtime (Node.js's child_process among others) starts its
// children in a job that ends them when the launcher ends, which the updater
// does. The updater leaves such a job by starting itself again outside it,
// at most once.
[[nodiscard]] JobExit LeaveJob(StartCalls& calls);
