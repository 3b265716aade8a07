#include <windows.h>

#include "console_handler.h"
#include "job_exit.h"
#include "update_run.h"
#include "windows_start_calls.h"
#include "windows_update_system.h"

// Arguments are ignored: everything is named relative to the working directory.
int main() {
  // A parent that ignores Ctrl+C passes that on to the programs it starts;
  // Ctrl+C is how a user gives up the retries, so it is heard again here.
  // Should either call fail, the update still runs; only Ctrl+C would then end
  // it at once rather than between steps. Heard before the restart, it keeps
  // the waiting first process alive for as long as its copy runs.
  (void)SetConsoleCtrlHandler(nullptr, FALSE);
  (void)SetConsoleCtrlHandler(ConsoleHandler, TRUE);
  try {
    JobExit job;
    {
      WindowsStartCalls startCalls;
      job = LeaveJob(startCalls);
    }
    if (job.start == JobStart::CopyEnded) return static_cast<int>(job.copyStatus);
    WindowsUpdateSystem system;
    return RunUpdate(system, job);
  } catch (...) {
    // The run reports its own exceptions; this is the last net, for one
    // thrown while it reports, and for the system's own set-up.
    return 1;
  }
}
