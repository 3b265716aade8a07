#pragma once

#include <map>
#include <utility>
#include <vector>

#include "process_calls.h"
#include "process_table.h"

// The process table's decisions over the system's calls: which listed
// process Terminate may end, what a refused call means, which processes stay
// open, and how long the wait for their end lasts.
//
// A snapshot is two listings with every process of the first opened between
// them. What the second lists under an identifier held open is the process
// held, since no other can carry that identifier meanwhile: the process
// Terminate ends is known by the handle, not by its creation time, which a
// clock set back since would make look younger than the snapshot.
class SystemProcessTable : public ProcessTable {
 public:
  explicit SystemProcessTable(ProcessCalls& calls) : calls_(calls) {}
  ~SystemProcessTable() override { SystemProcessTable::ReleaseHeld(); }
  SystemProcessTable(const SystemProcessTable&) = delete;
  SystemProcessTable& operator=(const SystemProcessTable&) = delete;

  SystemCode TakeSnapshot(std::vector<ProcessEntry>& snapshot) override;
  TerminationOutcome Terminate(const ProcessEntry& listed) override;
  AwaitOutcome AwaitTerminated() override;
  void ReleaseHeld() override;
  std::vector<std::uint32_t> ProcessesToSpare() override;
  void Pause(std::chrono::milliseconds duration) override;

 private:
  // One open process, closed once, by whoever holds it last.
  class OpenedProcess {
   public:
    OpenedProcess(ProcessCalls& calls, ProcessHandle handle) : calls_(&calls), handle_(handle) {}
    OpenedProcess(OpenedProcess&& other) noexcept : calls_(other.calls_), handle_(std::exchange(other.handle_, 0)) {}
    OpenedProcess(const OpenedProcess&) = delete;
    OpenedProcess& operator=(const OpenedProcess&) = delete;
    OpenedProcess& operator=(OpenedProcess&&) = delete;
    ~OpenedProcess() { Close(); }

    [[nodiscard]] ProcessHandle Get() const { return handle_; }
    void Close() {
      if (handle_ != 0) calls_->Close(std::exchange(handle_, 0));
    }

   private:
    ProcessCalls* calls_;
    ProcessHandle handle_;
  };

  struct EndedProcess {
    OpenedProcess process;
    bool gone;  // seen gone: by the wait, or before Terminate reached it
  };

  // A process of the first listing: held, or the code of the refused open.
  struct ListedProcess {
    std::optional<OpenedProcess> held;
    SystemCode openError = kErrorSuccess;
  };

  void ReleaseListed();

  ProcessCalls& calls_;
  std::vector<EndedProcess> ended_;
  std::map<std::uint32_t, ListedProcess> listed_;  // of the latest snapshot, by identifier
};
