#pragma once

#include <cstdint>
#include <optional>

// A question the system answered, or the system's error code when it could not.
struct JobAnswer {
  std::optional<bool> value;
  std::uint32_t error = 0;  // meaningful only without a value
};

// The system calls behind leaving the launcher's job, each as thin as the
// call it makes: the real ones call Windows, tests record them.
class StartCalls {
 public:
  virtual ~StartCalls() = default;

  // Whether this process was started as the copy that left the job. The mark
  // is taken off at once, so that nothing this copy starts (the launcher
  // again, and its next updater) inherits it.
  [[nodiscard]] virtual bool TakeCopyMark() = 0;
  [[nodiscard]] virtual JobAnswer InJob() = 0;
  // Starts this program again, marked as the copy, outside the job, with the
  // same working directory, console, standard handles and environment; the
  // error code when the system refused.
  [[nodiscard]] virtual std::optional<std::uint32_t> StartCopyOutsideJob() = 0;
  // The copy's exit status, once it has ended.
  [[nodiscard]] virtual std::uint32_t WaitForCopy() = 0;
  // Whether the job's limits end its processes when its last handle closes,
  // that is, with the launcher.
  [[nodiscard]] virtual JobAnswer JobEndsWithLauncher() = 0;
};
