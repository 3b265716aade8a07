/*
 * Starts an updater against a throwaway install, plain or inside a job, and follows its run from
 * outside through the files it touches. The log is the main signal: a sharing violation on it
 * means a run is under way, and its release means the run is over. So wait for the log to be held
 * before asking when the work is done, or a run that has not begun looks finished.
 */
#include "updater_process.h"

#include <windows.h>

#include <cstdio>

#include "last_system_code.h"
#include "polling.h"
#include "process_list.h"
#include "process_tree.h"
#include "unique_handle.h"

Process StartUpdater(const InstallFolder& install, DWORD creationFlags) {
  return Process::Start(BuiltProgram(L"updater.exe"), L"", install.Resources(), creationFlags);
}

UniqueProcessHandle KillOnCloseJob() {
  UniqueProcessHandle job(CreateJobObjectW(nullptr, nullptr));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  // Breakaway is allowed but not automatic: a child leaves the job only if it is created with
  // CREATE_BREAKAWAY_FROM_JOB.
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_BREAKAWAY_OK;
  if (job && !SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits))) {
    job.Reset();
  }
  return job;
}

Process StartUpdaterInJob(const InstallFolder& install, HANDLE job, const std::filesystem::path& updater) {
  // CreateProcessW may write into the command line, so it needs a mutable buffer; the quotes keep
  // a path with spaces as one argument.
  std::wstring commandLine = L"\"" + updater.wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started{};
  // Started suspended, so it cannot create a child before it belongs to the job.
  if (!CreateProcessW(updater.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                      install.Resources().c_str(), &startup, &started)) {
    return {};
  }
  const UniqueProcessHandle thread(started.hThread);
  const UniqueProcessHandle process(started.hProcess);
  if (!AssignProcessToJobObject(job, process.Get())) {
    TerminateProcess(process.Get(), 1);
    return {};
  }
  // Opened by id while `process` still holds a handle, which keeps Windows from giving the id to
  // another process.
  Process opened = Process::Open(started.dwProcessId);
  if (ResumeThread(thread.Get()) == static_cast<DWORD>(-1)) return {};
  return opened;
}

// `folder_` must stay declared before `relaunchArguments_`, whose initializer takes both paths
// from it.
UpdaterInstall::UpdaterInstall(const std::wstring& relaunchArguments)
    : relaunchArguments_(L"STAND_IN_LAUNCHER_ARGS", relaunchArguments + L" --pid-file \"" +
                                                        folder_.LauncherPidFile().wstring() + L"\" --show-file \"" +
                                                        folder_.LauncherShowFile().wstring() + L"\"") {}

UpdaterInstall::~UpdaterInstall() { EndEverythingRunningFrom(folder_); }

void EndEverythingRunningFrom(const InstallFolder& install) {
  for (const auto& program : {install.Launcher(), install.Helper()}) {
    for (DWORD process : RunningCopiesOf(program)) EndProcessTree(process);
  }
}

bool HeldAgainst(const std::filesystem::path& file, DWORD access) {
  const UniqueFileHandle probe(CreateFileW(file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, 0, nullptr));
  // A missing file fails with another code and so counts as not held.
  return !probe && LastSystemCode() == kErrorSharingViolation;
}

namespace {

// The updater writes its log without sharing it.
bool LogHeld(const InstallFolder& install) { return HeldAgainst(install.Resources() / L"updater.log", GENERIC_READ); }

}  // namespace

std::optional<std::chrono::steady_clock::time_point> WaitUntilLogHeld(const InstallFolder& install,
                                                                      std::chrono::milliseconds timeout) {
  // The moment before the last look that found the log free: the run opened
  // it later, so a time measured from here is never shorter than the run's,
  // however late a loaded machine lets this thread look again.
  auto beforeLook = std::chrono::steady_clock::now();
  auto notYetHeld = beforeLook;
  if (!WaitUntil(
          [&] {
            beforeLook = std::chrono::steady_clock::now();
            if (LogHeld(install)) return true;
            // With looks begun at 0, 10 and 20 ms, and the log first held at the third, the result
            // is 10 ms.
            notYetHeld = beforeLook;
            return false;
          },
          timeout)) {
    std::fwprintf(stderr, L"waited %lld ms for an updater to hold %ls; it never did\n",
                  static_cast<long long>(timeout.count()), (install.Resources() / L"updater.log").c_str());
    return std::nullopt;
  }
  return notYetHeld;
}

std::uint64_t ListedLogSize(const InstallFolder& install) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW((install.Resources() / L"updater.log").c_str(), GetFileExInfoStandard, &data)) return 0;
  // Widened before the shift, as a 32-bit value cannot be shifted by 32: high 1 and low 5 give
  // 4294967301.
  return std::uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
}

std::future<std::optional<std::chrono::steady_clock::time_point>> WhenWorkDone(const InstallFolder& install,
                                                                               std::chrono::milliseconds timeout) {
  // The thread keeps a reference to `install`, which must outlive the wait.
  return std::async(std::launch::async, [&install, timeout]() -> std::optional<std::chrono::steady_clock::time_point> {
    const auto update = install.Resources() / L"app.asar.update";
    const auto updatePresent = [&] { return GetFileAttributesW(update.c_str()) != INVALID_FILE_ATTRIBUTES; };
    // Noted once at the start, so that an update that was never there is not taken for one moved
    // into place.
    const bool updateWaiting = updatePresent();
    if (!WaitUntil([&] { return !LogHeld(install) || (updateWaiting && !updatePresent()); }, timeout)) {
      return std::nullopt;
    }
    return std::chrono::steady_clock::now();
  });
}
