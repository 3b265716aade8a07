#pragma once

#include <algorithm>
#include <functional>
#include <utility>

#include "process_table.h"

// A process list that tests script: processes come and go between
// snapshots, and every effect on them is recorded in order.
class ScriptedProcessTable final : public ProcessTable {
 public:
  struct Process {
    std::uint32_t id = 0;
    std::uint32_t parentId = 0;
    std::wstring imageName;
    std::optional<std::uint64_t> created;  // nullopt: cannot be read
  };

  std::vector<Process> processes;
  std::uint32_t currentProcessId = 1;
  bool snapshotsFail = false;

  std::vector<std::uint32_t> terminated;
  std::vector<std::chrono::milliseconds> pauses;
  int snapshotsTaken = 0;

  // Called before each snapshot with its number (1 for the first).
  std::function<void(int)> beforeSnapshot;
  // Called after a process was removed by Terminate.
  std::function<void(const Process&)> afterTerminate;
  // Called by AwaitTerminated for each process terminated since the last
  // call: what a process still did while its termination completed.
  std::function<void(const Process&)> whileDying;

  void Add(std::uint32_t id, std::uint32_t parentId, std::wstring imageName,
           std::optional<std::uint64_t> created = std::nullopt) {
    processes.push_back({id, parentId, std::move(imageName), created});
  }

  bool IsAlive(std::uint32_t id) const {
    return std::any_of(processes.begin(), processes.end(), [&](const Process& p) { return p.id == id; });
  }

  std::optional<std::vector<ProcessEntry>> TakeSnapshot() override {
    ++snapshotsTaken;
    if (beforeSnapshot) beforeSnapshot(snapshotsTaken);
    if (snapshotsFail) return std::nullopt;
    std::vector<ProcessEntry> entries;
    for (const Process& p : processes) entries.push_back({p.id, p.parentId, p.imageName, p.created});
    return entries;
  }

  void Terminate(std::uint32_t processId) override {
    const auto it = Find(processId);
    if (it == processes.end()) return;
    const Process ended = *it;
    processes.erase(it);
    terminated.push_back(processId);
    dying_.push_back(ended);
    if (afterTerminate) afterTerminate(ended);
  }

  void AwaitTerminated() override {
    for (const Process& process : std::exchange(dying_, {})) {
      if (whileDying) whileDying(process);
    }
  }

  std::uint32_t CurrentProcessId() override { return currentProcessId; }

  void Pause(std::chrono::milliseconds duration) override { pauses.push_back(duration); }

 private:
  std::vector<Process> dying_;

  std::vector<Process>::iterator Find(std::uint32_t id) {
    return std::find_if(processes.begin(), processes.end(), [&](const Process& p) { return p.id == id; });
  }
};
