#pragma once

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>

#include "process_table.h"

// A process list that tests script: processes come and go between
// snapshots, and every effect on them is recorded in order. Like Windows, it
// gives a new process no identifier that a live process, or an open handle to
// an ended one, still holds.
class ScriptedProcessTable final : public ProcessTable {
 public:
  struct Process {
    std::uint32_t id = 0;
    std::uint32_t parentId = 0;
    std::wstring imageName;
    std::optional<std::uint64_t> created;  // nullopt: the process cannot be opened
  };

  std::vector<Process> processes;
  // Ended on their own, but still open somewhere (a parent keeps a handle):
  // listed in no snapshot, yet they can be opened and keep their identifiers.
  std::vector<Process> exitedButOpen;
  std::vector<std::uint32_t> spared{1};
  bool snapshotsFail = false;  // with kSnapshotError
  static constexpr SystemCode kSnapshotError = kErrorNotEnoughMemory;
  // Processes that stay however often they are ended, and the refusal each gives.
  struct Refusal {
    std::uint32_t processId = 0;
    SystemCode error = kErrorSuccess;
    std::string_view call = "terminate";
  };
  std::vector<Refusal> refusing;
  // What every wait answers as the code of a wait that failed.
  SystemCode waitError = kErrorSuccess;

  std::vector<std::uint32_t> terminated;
  std::vector<std::uint32_t> held;  // ended processes the walk still holds open
  std::vector<std::chrono::milliseconds> pauses;
  int snapshotsTaken = 0;
  int waits = 0;
  // The processes terminated stay exiting through this many waits: the
  // earlier waits run out with them not gone.
  int waitsRunningOut = 0;

  // Called before each snapshot with its number (1 for the first).
  std::function<void(int)> beforeSnapshot;
  // Called as Terminate is asked to end a listed process, before it opens it.
  std::function<void(const ProcessEntry&)> beforeTerminate;
  // Called after a process was removed by Terminate.
  std::function<void(const Process&)> afterTerminate;
  // Called by AwaitTerminated for each process terminated and not yet gone:
  // what a process still did while its termination completed.
  std::function<void(const Process&)> whileDying;
  // Called during each pause with its number (1 for the first).
  std::function<void(int)> duringPause;

  // A process present from the start, created one tick after the one added
  // before. Times given explicitly stay below those (1000 and more).
  void Add(std::uint32_t id, std::uint32_t parentId, std::wstring imageName) {
    Add(id, parentId, std::move(imageName), ++clock_);
  }
  void Add(std::uint32_t id, std::uint32_t parentId, std::wstring imageName, std::optional<std::uint64_t> created) {
    processes.push_back({id, parentId, std::move(imageName), created});
  }

  // A process started now: it gets `wantedId` unless that is still taken.
  std::uint32_t Start(std::uint32_t wantedId, std::uint32_t parentId, std::wstring imageName) {
    const std::uint32_t id = IsTaken(wantedId) ? nextFreeId_++ : wantedId;
    Add(id, parentId, std::move(imageName));
    return id;
  }

  // A process listed while it is still being created, as Wine lists one: no
  // image name yet, and a creation time of the server's fill pattern, later
  // than any real one.
  static constexpr std::uint64_t kStillStartingTime = 0x5555555555555555;
  void AddStillStarting(std::uint32_t id, std::uint32_t parentId) { Add(id, parentId, L"", kStillStartingTime); }
  // It is created whole: listed with its name and real creation time from now on.
  void FinishStarting(std::uint32_t id, std::wstring imageName, std::uint64_t created) {
    const auto it = Find(processes, id);
    if (it == processes.end()) return;
    it->imageName = std::move(imageName);
    it->created = created;
  }

  // Ends a process as it ends itself; `stillOpen` when something else holds it.
  void ExitOnItsOwn(std::uint32_t id, bool stillOpen) {
    const auto it = Find(processes, id);
    if (it == processes.end()) return;
    if (stillOpen) exitedButOpen.push_back(*it);
    processes.erase(it);
  }

  bool IsAlive(std::uint32_t id) const {
    return std::any_of(processes.begin(), processes.end(), [&](const Process& p) { return p.id == id; });
  }

  SystemCode TakeSnapshot(std::vector<ProcessEntry>& entries) override {
    ++snapshotsTaken;
    if (beforeSnapshot) beforeSnapshot(snapshotsTaken);
    if (snapshotsFail) return kSnapshotError;
    entries.clear();
    for (const Process& p : processes) entries.push_back({p.id, p.parentId, p.imageName, p.created});
    return kErrorSuccess;
  }

  TerminationOutcome Terminate(const ProcessEntry& listed) override {
    if (beforeTerminate) beforeTerminate(listed);
    if (const auto exited = Find(exitedButOpen, listed.processId); exited != exitedButOpen.end()) {
      if (!listed.created || exited->created != listed.created) return {TerminationResult::NotTheSame};
      held.push_back(listed.processId);
      return {TerminationResult::AlreadyExited};
    }
    const auto it = Find(processes, listed.processId);
    if (it == processes.end() || !it->created) return {TerminationResult::Unreachable};
    for (const Refusal& refusal : refusing) {
      if (refusal.processId == listed.processId) return {TerminationResult::Unreachable, refusal.error, refusal.call};
    }
    if (!listed.created || it->created != listed.created) return {TerminationResult::NotTheSame};
    const Process ended = *it;
    processes.erase(it);
    terminated.push_back(ended.id);
    held.push_back(ended.id);
    dying_.push_back(ended);
    if (afterTerminate) afterTerminate(ended);
    return {TerminationResult::Terminated};
  }

  AwaitOutcome AwaitTerminated() override {
    ++waits;
    for (const Process& process : dying_) {
      if (whileDying) whileDying(process);
    }
    if (waits <= waitsRunningOut) return {dying_.size(), waitError};
    dying_.clear();
    return {0, waitError};
  }

  void ReleaseHeld() override { held.clear(); }

  std::vector<std::uint32_t> ProcessesToSpare() override { return spared; }

  void Pause(std::chrono::milliseconds duration) override {
    pauses.push_back(duration);
    if (duringPause) duringPause(static_cast<int>(pauses.size()));
  }

 private:
  std::vector<Process> dying_;
  std::uint64_t clock_ = 1000;
  std::uint32_t nextFreeId_ = 10000;

  bool IsTaken(std::uint32_t id) const {
    return IsAlive(id) || std::find(held.begin(), held.end(), id) != held.end() ||
           std::any_of(exitedButOpen.begin(), exitedButOpen.end(), [&](const Process& p) { return p.id == id; });
  }

  static std::vector<Process>::iterator Find(std::vector<Process>& list, std::uint32_t id) {
    return std::find_if(list.begin(), list.end(), [&](const Process& p) { return p.id == id; });
  }
};
