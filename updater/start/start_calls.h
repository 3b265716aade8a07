#pragma once

#include <cstdint>

#include "system_codes.h"

// The system calls behind leaving the launcher's job, each as thin as the
// call it makes and giving kErrorSuccess or the system's code: the real ones
// call Windows, tests record them. An answer is set only on success.
class StartCalls {
 public:
  virtual ~StartCalls() = default;

  // Whether this process was started as the copy that left the job. The mark
  // is taken off at once, so that nothing this copy starts (the launcher
  // again, and its next updater) inherits it.
  [[nodiscard]] virtual bool TakeCopyMark() = 0;
  [[nodiscard]] virtual SystemCode InJob(bool& inJob) = 0;
  // Starts this program again, marked as the copy, outside the job, with the
  // same working directory, console, standard handles and environment.
  [[nodiscard]] virtual SystemCode StartCopyOutsideJob() = 0;
  // The copy's exit status, once it has ended.
  [[nodiscard]] virtual std::uint32_t WaitForCopy() = 0;
  // Whether the job's limits end its processes when its last handle closes,
  // that is, with the launcher.
  [[nodiscard]] virtual SystemCode JobEndsWithLauncher(bool& endsWithLauncher) = 0;
};
