#pragma once

#include "system_process_table.h"
#include "win32_process_calls.h"

// The live process list: Toolhelp snapshots and the system's own process
// calls behind the table's decisions. Made to be walked by StopProcessTrees.
// The calls are made before the table that uses them and outlive its last
// Close: members are destroyed in the reverse of their order here.
class ToolhelpProcessTable final : public ProcessTable {
 public:
  ToolhelpProcessTable() : table_(calls_) {}

  SystemCode TakeSnapshot(std::vector<ProcessEntry>& snapshot) override { return table_.TakeSnapshot(snapshot); }
  TerminationOutcome Terminate(const ProcessEntry& listed) override { return table_.Terminate(listed); }
  AwaitOutcome AwaitTerminated() override { return table_.AwaitTerminated(); }
  void ReleaseHeld() override { table_.ReleaseHeld(); }
  std::vector<std::uint32_t> ProcessesToSpare() override { return table_.ProcessesToSpare(); }
  void Pause(std::chrono::milliseconds duration) override { table_.Pause(duration); }

 private:
  Win32ProcessCalls calls_;
  SystemProcessTable table_;
};
