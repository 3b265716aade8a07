#include "console_host_answer.h"

namespace {

constexpr std::uint64_t kFlagBits = 3;

}  // namespace

std::optional<std::uint32_t> ConsoleHostFromAnswers(KernelConsoleHostAnswer kernel, std::uint32_t consoleWindowOwner) {
  if (kernel.status >= 0) {
    if (const std::uint64_t host = kernel.value & ~kFlagBits; host != 0) return static_cast<std::uint32_t>(host);
  }
  // The host itself where the system reports the window's real owner, the
  // console's first process where it reports that one instead (Windows
  // does), which is harmless to spare.
  if (consoleWindowOwner == 0) return std::nullopt;
  return consoleWindowOwner;
}
