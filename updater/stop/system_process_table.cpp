#include "system_process_table.h"

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kExitCode = 1;
// For each call, shared by every process it waits for.
constexpr auto kTerminationWait = 2000ms;

}  // namespace

SystemCode SystemProcessTable::TakeSnapshot(std::vector<ProcessEntry>& snapshot) {
  ReleaseListed();
  std::vector<ProcessEntry> first;
  if (const SystemCode error = calls_.ListProcesses(first); error != kErrorSuccess) return error;
  for (const ProcessEntry& entry : first) {
    ProcessHandle opened = 0;
    ListedProcess& listed = listed_[entry.processId];
    listed.openError = calls_.OpenToQuery(entry.processId, opened);
    if (listed.openError == kErrorSuccess) listed.held.emplace(calls_, opened);
  }
  if (const SystemCode error = calls_.ListProcesses(snapshot); error != kErrorSuccess) {
    ReleaseListed();
    return error;
  }
  for (ProcessEntry& entry : snapshot) {
    const auto listed = listed_.find(entry.processId);
    // Until a process is created whole, its time is no real one.
    std::uint64_t created = 0;
    if (listed != listed_.end() && listed->second.held && !IsStillStarting(entry) &&
        calls_.CreationTime(listed->second.held->Get(), created) == kErrorSuccess) {
      entry.created = created;
    }
  }
  return kErrorSuccess;
}

TerminationOutcome SystemProcessTable::Terminate(const ProcessEntry& listed) {
  const auto found = listed_.find(listed.processId);
  // Started after the first listing: the next snapshot holds it.
  if (found == listed_.end()) return {TerminationResult::NotTheSame};
  if (!found->second.held) return {TerminationResult::Unreachable, found->second.openError, "open"};
  // Held, the identifier opens the process listed, even once it has exited.
  ProcessHandle opened = 0;
  if (const SystemCode error = calls_.Open(listed.processId, opened); error != kErrorSuccess) {
    return {TerminationResult::Unreachable, error, "open"};
  }
  OpenedProcess process(calls_, opened);

  if (const SystemCode refused = calls_.Terminate(process.Get(), kExitCode); refused != kErrorSuccess) {
    // Windows refuses to end a process that is already exiting, but also one
    // that is not ours to end: only its end tells the two apart.
    if (bool gone = false; calls_.Wait(process.Get(), 0ms, gone) != kErrorSuccess || !gone) {
      return {TerminationResult::Unreachable, refused, "terminate"};
    }
    ended_.push_back({std::move(process), true});
    return {TerminationResult::AlreadyExited, refused, "terminate"};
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
    bool gone = false;
    const SystemCode error = calls_.Wait(ended.process.Get(), now < deadline ? deadline - now : 0ms, gone);
    ended.gone = error == kErrorSuccess && gone;
    if (ended.gone) continue;
    ++outcome.stillExiting;
    if (error != kErrorSuccess) outcome.error = error;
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
