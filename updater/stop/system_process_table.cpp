#include "system_process_table.h"

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kExitCode = 1;
// For each call, shared by every process it waits for.
constexpr auto kTerminationWait = 2000ms;

}  // namespace

std::optional<std::vector<ProcessEntry>> SystemProcessTable::TakeSnapshot() { return calls_.ListProcesses(); }

TerminationOutcome SystemProcessTable::Terminate(const ProcessEntry& listed) {
  const CallResult<ProcessHandle> opened = calls_.Open(listed.processId);
  if (!opened.value) return {TerminationResult::Unreachable, opened.error};
  OpenedProcess process(calls_, *opened.value);
  if (!listed.created) return {TerminationResult::NotTheSame};
  // Read from this handle, the time belongs to the process it will end.
  const CallResult<std::uint64_t> created = calls_.CreationTime(process.Get());
  if (!created.value) return {TerminationResult::NotTheSame, created.error};
  if (*created.value != *listed.created) return {TerminationResult::NotTheSame};

  if (const auto refused = calls_.Terminate(process.Get(), kExitCode)) {
    // Windows refuses to end a process that is already exiting, but also one
    // that is not ours to end: only its end tells the two apart.
    if (calls_.Wait(process.Get(), 0ms).end != WaitEnd::Gone) return {TerminationResult::Unreachable, *refused};
    ended_.push_back({std::move(process), true});
    return {TerminationResult::AlreadyExited, *refused};
  }
  ended_.push_back({std::move(process), false});
  return {TerminationResult::Terminated};
}

AwaitOutcome SystemProcessTable::AwaitTerminated() {
  AwaitOutcome outcome;
  const std::chrono::milliseconds deadline = calls_.Now() + kTerminationWait;
  for (EndedProcess& ended : ended_) {
    if (ended.gone) continue;
    const std::chrono::milliseconds now = calls_.Now();
    const WaitResult waited = calls_.Wait(ended.process.Get(), now < deadline ? deadline - now : 0ms);
    ended.gone = waited.end == WaitEnd::Gone;
    if (ended.gone) continue;
    ++outcome.stillExiting;
    if (waited.end == WaitEnd::Failed) outcome.error = waited.error;
  }
  return outcome;
}

void SystemProcessTable::ReleaseEnded() {
  // Closed in the order they were ended, whatever order the container would destroy them in.
  for (EndedProcess& ended : ended_) ended.process.Close();
  ended_.clear();
}

std::vector<std::uint32_t> SystemProcessTable::ProcessesToSpare() {
  std::vector<std::uint32_t> spared{calls_.CurrentProcessId()};
  if (const auto host = calls_.ConsoleHostProcessId()) spared.push_back(*host);
  return spared;
}

void SystemProcessTable::Pause(std::chrono::milliseconds duration) { calls_.Sleep(duration); }
