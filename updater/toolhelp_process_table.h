#pragma once

#include <string>

#include "process_table.h"
#include "unique_handle.h"

// The live process list, read through Toolhelp snapshots.
class ToolhelpProcessTable final : public ProcessTable {
 public:
  std::optional<std::vector<ProcessEntry>> TakeSnapshot() override;
  TerminationResult Terminate(const ProcessEntry& listed) override;
  void AwaitTerminated() override;
  void ReleaseEnded() override;
  std::vector<std::uint32_t> ProcessesToSpare() override;
  void Pause(std::chrono::milliseconds duration) override;

 private:
  std::vector<UniqueProcessHandle> ended_;
  std::size_t awaited_ = 0;  // ended_ before this index are known to be gone
};

// The updater's use: every tree of the named image on this machine.
void KillProcess(const std::wstring& imageName);
