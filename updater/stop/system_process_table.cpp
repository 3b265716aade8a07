#include "system_process_table.h"

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kExitCode = 1;
// For each call, shared by every process it waits for.
constexpr auto kTerminationWait = 2000ms;

}  // namespace

std::optional<std::vector<ProcessEntry>> SystemProcessTable::TakeSnapshot() {
  ReleaseListed();
  const auto first = calls_.ListProcesses();
  if (!first) return std::nullopt;
  for (const ProcessEntry& entry : *first) {
    const CallResult<ProcessHandle> opened = calls_.OpenToQuery(entry.processId);
    ListedProcess& listed = listed_[entry.processId];
    if (opened.value) {
      listed.held.emplace(calls_, *opened.value);
    } else {
      listed.openError = opened.error;
    }
  }
  auto snapshot = calls_.ListProcesses();
  if (!snapshot) {
    ReleaseListed();
    return std::nullopt;
  }
  for (ProcessEntry& entry : *snapshot) {
    const auto listed = listed_.find(entry.processId);
    // Until a process is created whole, its time is no real one.
    if (listed != listed_.end() && listed->second.held && !IsStillStarting(entry)) {
      entry.created = calls_.CreationTime(listed->second.held->Get()).value;
    }
  }
  return snapshot;
}

TerminationOutcome SystemProcessTable::Terminate(const ProcessEntry& listed) {
  const auto found = listed_.find(listed.processId);
  // Started after the first listing: the next snapshot holds it.
  if (found == listed_.end()) return {TerminationResult::NotTheSame};
  if (!found->second.held) return {TerminationResult::Unreachable, found->second.openError};
  // Held, the identifier opens the process listed, even once it has exited.
  const CallResult<ProcessHandle> opened = calls_.Open(listed.processId);
  if (!opened.value) return {TerminationResult::Unreachable, opened.error};
  OpenedProcess process(calls_, *opened.value);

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

void SystemProcessTable::ReleaseHeld() {
  // Closed in the order they were ended, whatever order the container would destroy them in.
  for (EndedProcess& ended : ended_) ended.process.Close();
  ended_.clear();
  ReleaseListed();
}

void SystemProcessTable::ReleaseListed() {
  for (auto& [id, listed] : listed_) {
    if (listed.held) listed.held->Close();
  }
  listed_.clear();
}

std::vector<std::uint32_t> SystemProcessTable::ProcessesToSpare() {
  std::vector<std::uint32_t> spared{calls_.CurrentProcessId()};
  for (const std::uint32_t host : calls_.ConsoleHostsToSpare()) spared.push_back(host);
  return spared;
}

void SystemProcessTable::Pause(std::chrono::milliseconds duration) { calls_.Sleep(duration); }
