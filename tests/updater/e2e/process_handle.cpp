/*
 * Starts or opens Windows processes and holds each by a handle, through which it is polled, waited
 * for and, if still running at destruction, terminated. Also sets an environment variable for a
 * scope, which children started meanwhile inherit, since Start passes no environment block.
 */
#include "process_handle.h"

Process Process::Start(const std::filesystem::path& program, const std::wstring& arguments,
                       const std::filesystem::path& workingFolder, DWORD creationFlags) {
  // CreateProcessW may write into the command line, so it needs a mutable buffer; the quotes keep
  // a path with spaces one argument.
  std::wstring commandLine = L"\"" + program.wstring() + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, creationFlags, nullptr,
                      workingFolder.c_str(), &startup, &started)) {
    return {};
  }
  const UniqueProcessHandle thread(started.hThread);
  return {UniqueProcessHandle(started.hProcess), started.dwProcessId};
}

Process Process::Open(DWORD processId) {
  // The destructor needs the terminate right, waits need SYNCHRONIZE, and reading the exit code
  // needs the query right.
  UniqueProcessHandle handle(
      OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, processId));
  if (!handle) return {};
  return {std::move(handle), processId};
}

Process::~Process() {
  if (IsRunning()) {
    TerminateProcess(handle_.Get(), 1);
    // TerminateProcess returns before the process has ended.
    WaitForSingleObject(handle_.Get(), 5000);
  }
}

bool Process::IsRunning() const { return handle_ && WaitForSingleObject(handle_.Get(), 0) == WAIT_TIMEOUT; }

std::optional<DWORD> Process::WaitForExit(std::chrono::milliseconds timeout) const {
  if (WaitForSingleObject(handle_.Get(), static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) return std::nullopt;
  // Read only after the wait succeeds: a running process would report STILL_ACTIVE (259) as its
  // code.
  DWORD exitCode = 0;
  if (!GetExitCodeProcess(handle_.Get(), &exitCode)) return std::nullopt;
  return exitCode;
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const wchar_t* name, const std::wstring& value) : name_(name) {
  SetEnvironmentVariableW(name, value.c_str());
}

// A null value deletes the variable; the name's characters must outlive the object, as only the
// pointer is kept.
ScopedEnvironmentVariable::~ScopedEnvironmentVariable() { SetEnvironmentVariableW(name_, nullptr); }
