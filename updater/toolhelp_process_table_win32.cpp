/*
 * Ends listed processes and keeps a handle to each one that was ended or had already exited, so
 * that their exits can be awaited together. Terminate adds the handles, AwaitTerminated waits on
 * those not yet awaited, and ReleaseEnded closes them all. While a handle is held, Windows gives
 * its process id to no other process.
 */
#include "toolhelp_process_table.h"

#include <windows.h>

#include "console_host.h"
#include "process_snapshot.h"
#include "process_termination.h"

namespace {

constexpr DWORD kTerminationWaitMs = 2000;

}  // namespace

std::optional<std::vector<ProcessEntry>> ToolhelpProcessTable::TakeSnapshot() { return ReadProcessSnapshot(); }

TerminationResult ToolhelpProcessTable::Terminate(const ProcessEntry& listed) {
  UniqueProcessHandle process{
      OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, listed.processId)};
  if (!process) return TerminationResult::Unreachable;
  // Read from this handle, the time belongs to the process it will end.
  if (!listed.created || ProcessCreationTime(process.Get()) != listed.created) return TerminationResult::NotTheSame;
  TerminationResult result = TerminationResult::Terminated;
  if (!TerminateProcess(process.Get(), 1)) {
    // TerminateProcess also fails on a process that has exited; a wait of zero tells that from a
    // refusal.
    if (WaitForSingleObject(process.Get(), 0) != WAIT_OBJECT_0) return TerminationResult::Unreachable;
    result = TerminationResult::AlreadyExited;
  }
  ended_.push_back(std::move(process));
  return result;
}

void ToolhelpProcessTable::AwaitTerminated() {
  // One deadline for all handles: if the first takes 1500 ms, the rest share 500 ms, and past it
  // each gets a zero wait.
  const ULONGLONG deadline = GetTickCount64() + kTerminationWaitMs;
  for (; awaited_ < ended_.size(); ++awaited_) {
    const ULONGLONG now = GetTickCount64();
    WaitForSingleObject(ended_[awaited_].Get(), now < deadline ? static_cast<DWORD>(deadline - now) : 0);
  }
}

void ToolhelpProcessTable::ReleaseEnded() {
  ended_.clear();
  awaited_ = 0;
}

std::vector<std::uint32_t> ToolhelpProcessTable::ProcessesToSpare() {
  std::vector<std::uint32_t> spared{GetCurrentProcessId()};
  if (const auto host = ConsoleHostProcessId()) spared.push_back(*host);
  return spared;
}

void ToolhelpProcessTable::Pause(std::chrono::milliseconds duration) { Sleep(static_cast<DWORD>(duration.count())); }

void KillProcess(const std::wstring& imageName) {
  ToolhelpProcessTable table;
  KillProcess(table, imageName);
}
