#include "console_host_answer.h"

namespace {

constexpr std::uint64_t kFlagBits = 3;

}  // namespace

std::optional<std::uint32_t> HostNamedByKernel(KernelConsoleHostAnswer kernel) {
  if (kernel.status < 0) return std::nullopt;
  if (const std::uint64_t host = kernel.value & ~kFlagBits; host != 0) return static_cast<std::uint32_t>(host);
  return std::nullopt;
}

std::vector<std::uint32_t> HostsThatMayBeOwn(std::uint32_t ownProcessId, std::uint32_t consoleWindowOwner,
                                             std::optional<std::uint64_t> ownCreation,
                                             const std::vector<ConsoleHostCandidate>& hosts) {
  std::vector<std::uint32_t> spared;
  // The host itself where the system reports the window's real owner, the
  // console's first process where it reports that one instead (Windows
  // does), which is harmless to spare.
  if (consoleWindowOwner != 0) spared.push_back(consoleWindowOwner);
  for (const ConsoleHostCandidate& host : hosts) {
    const bool startedLater = host.created && ownCreation && *host.created > *ownCreation;
    const bool ownChild = host.parentProcessId == ownProcessId;
    if ((ownChild || !startedLater) && host.processId != consoleWindowOwner) spared.push_back(host.processId);
  }
  return spared;
}
