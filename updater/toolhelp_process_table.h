#pragma once

#include <string>

#include "process_table.h"
#include "unique_handle.h"

// The live process list, read through Toolhelp snapshots.
class ToolhelpProcessTable final : public ProcessTable {
 public:
  std::optional<std::vector<ProcessEntry>> TakeSnapshot() override;
  void Terminate(std::uint32_t processId) override;
  void AwaitTerminated() override;
  std::uint32_t CurrentProcessId() override;
  void Pause(std::chrono::milliseconds duration) override;

 private:
  std::vector<UniqueProcessHandle> terminated_;
};

// The updater's use: every tree of the named image on this machine.
void KillProcess(const std::wstring& imageName);
