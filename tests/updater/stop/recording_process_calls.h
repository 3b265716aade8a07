#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "process_calls.h"
#include "system_code_text.h"

// The system's process calls as a test scripts them: processes with the
// answers each gives, and a clock that moves only while a call waits or
// sleeps. Every call but the clock's is recorded, in order, as one line.
// Creation times are the test's to choose: no call reads the time of day.
class RecordingProcessCalls final : public ProcessCalls {
 public:
  static constexpr std::chrono::milliseconds kNever = std::chrono::milliseconds::max();

  struct Process {
    std::uint32_t id = 0;
    std::uint32_t parentId = 0;
    const wchar_t* imageName = L"helper.exe";  // empty: still being created
    std::uint64_t created = 0;
    SystemCode holdError = kErrorSuccess;       // OpenToQuery fails with it
    SystemCode openError = kErrorSuccess;       // Open fails with it
    SystemCode timeError = kErrorSuccess;       // CreationTime fails with it
    SystemCode terminateError = kErrorSuccess;  // Terminate is refused with it
    SystemCode waitError = kErrorSuccess;       // every wait for it fails with it
    // When it is gone; kNever: it runs. Terminate sets it `exitTakes` later.
    std::chrono::milliseconds goneAt = kNever;
    std::chrono::milliseconds exitTakes{0};
  };

  explicit RecordingProcessCalls(std::vector<Process> running) : processes(std::move(running)) {}

  // Every process the system has had, the ended ones included.
  std::vector<Process> processes;
  std::vector<std::string> calls;
  std::chrono::milliseconds now{0};
  // Called after each listing with its number (1 for the first): what other
  // programs did meanwhile.
  std::function<void(int)> afterList;

  [[nodiscard]] std::size_t OpenHandles() const { return open_.size(); }

  SystemCode ListProcesses(std::vector<ProcessEntry>& entries) override {
    calls.push_back("list");
    entries.clear();
    for (const Process& p : processes) {
      if (p.goneAt > now) entries.push_back({p.id, p.parentId, p.imageName, std::nullopt});
    }
    if (afterList) afterList(++lists_);
    return kErrorSuccess;
  }

  SystemCode OpenToQuery(std::uint32_t processId, ProcessHandle& process) override {
    return OpenWith("hold", processId, &Process::holdError, process);
  }

  SystemCode Open(std::uint32_t processId, ProcessHandle& process) override {
    return OpenWith("open", processId, &Process::openError, process);
  }

  SystemCode CreationTime(ProcessHandle process, std::uint64_t& created) override {
    Process& p = Opened(process);
    Record("time", p.id);
    if (p.timeError != kErrorSuccess) return p.timeError;
    created = p.created;
    return kErrorSuccess;
  }

  SystemCode Terminate(ProcessHandle process, std::uint32_t exitCode) override {
    Process& p = Opened(process);
    Record("terminate", p.id, " with " + std::to_string(exitCode));
    if (p.terminateError != kErrorSuccess) return p.terminateError;
    if (p.goneAt > now) p.goneAt = p.exitTakes == kNever ? kNever : now + p.exitTakes;
    return kErrorSuccess;
  }

  SystemCode Wait(ProcessHandle process, std::chrono::milliseconds timeout, bool& gone) override {
    Process& p = Opened(process);
    Record("wait", p.id, " for " + std::to_string(timeout.count()) + " ms");
    if (p.waitError != kErrorSuccess) return p.waitError;
    gone = p.goneAt != kNever && p.goneAt <= now + timeout;
    now = gone ? std::max(now, p.goneAt) : now + timeout;
    return kErrorSuccess;
  }

  void Close(ProcessHandle process) override {
    const auto handle = open_.find(process);
    if (handle == open_.end()) {
      calls.push_back("close of a handle not open");
      return;
    }
    Record("close", processes[handle->second].id);
    open_.erase(handle);
  }

  std::chrono::milliseconds Now() override { return now; }
  void Sleep(std::chrono::milliseconds duration) override {
    calls.push_back("sleep " + std::to_string(duration.count()) + " ms");
    now += duration;
  }

  std::uint32_t CurrentProcessId() override { return 1; }
  std::vector<std::uint32_t> ConsoleHostsToSpare() override { return {}; }

 private:
  void Record(const char* call, std::uint32_t processId, const std::string& rest = "") {
    std::string line = call;
    line += ' ';
    line += std::to_string(processId);
    line += rest;
    calls.push_back(std::move(line));
  }

  // Like Windows, it opens an ended process only while a handle holds it.
  SystemCode OpenWith(const char* call, std::uint32_t processId, SystemCode Process::*error, ProcessHandle& process) {
    Record(call, processId);
    Process* found = Find(processId);
    if (!found) return kErrorInvalidParameter;  // what OpenProcess sets for an identifier nobody has
    if (found->*error != kErrorSuccess) return found->*error;
    open_[++lastHandle_] = Index(*found);
    process = lastHandle_;
    return kErrorSuccess;
  }

  // Only open handles reach the calls that take one.
  Process& Opened(ProcessHandle process) { return processes.at(open_.at(process)); }

  // The process that carries the identifier now: the running one, else an
  // ended one still held.
  Process* Find(std::uint32_t id) {
    for (Process& p : processes) {
      if (p.id == id && p.goneAt > now) return &p;
    }
    for (const auto& [handle, index] : open_) {
      if (processes[index].id == id) return &processes[index];
    }
    return nullptr;
  }

  std::size_t Index(const Process& p) const { return static_cast<std::size_t>(&p - processes.data()); }

  std::map<ProcessHandle, std::size_t> open_;  // the index in `processes` of what each handle holds
  ProcessHandle lastHandle_ = 0x100;
  int lists_ = 0;
};
