// Stands in for ZARVEN_LAUNCHER.exe: a process tree that lives until it is
// terminated from outside, as the real launcher's does.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "integrity_check.h"
#include "launcher_options.h"
#include "module_folder.h"
#include "unique_handle.h"

namespace {

// The updater starts the launcher without arguments; a test or a demo hands
// the relaunched stand-in its options through the environment instead.
constexpr wchar_t kArgumentsVariable[] = L"STAND_IN_LAUNCHER_ARGS";
constexpr wchar_t kHelperImage[] = L"launcher_helper.exe";
// Where a test reads what the start-up integrity check decided.
constexpr wchar_t kIntegrityVerdictVariable[] = L"STAND_IN_INTEGRITY_VERDICT";
// The status of a launcher that would not run its archive.
constexpr int kIntegrityFailure = 4;

std::wstring EnvironmentVariable(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), size));
  return value;
}

// The started process, or an empty handle (with the reason on standard
// error). In `job`, when given, before its first instruction runs.
UniqueProcessHandle Start(const std::wstring& program, const std::wstring& arguments, const std::wstring& workingFolder,
                          DWORD creationFlags, HANDLE job = nullptr) {
  std::wstring commandLine = L"\"" + program + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                      creationFlags | (job ? CREATE_SUSPENDED : 0), nullptr,
                      workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &started)) {
    std::fwprintf(stderr, L"cannot start %ls: error %lu\n", program.c_str(), GetLastError());
    return {};
  }
  const UniqueProcessHandle thread(started.hThread);
  UniqueProcessHandle process(started.hProcess);
  if (job && (!AssignProcessToJobObject(job, process.Get()) || ResumeThread(thread.Get()) == static_cast<DWORD>(-1))) {
    std::fwprintf(stderr, L"cannot run %ls in a job: error %lu\n", program.c_str(), GetLastError());
    TerminateProcess(process.Get(), 1);
    return {};
  }
  return process;
}

// The job the launcher holds until it ends; empty for StartJob::None or when
// it cannot be made (with the reason on standard error).
UniqueProcessHandle MakeJob(StartJob kind) {
  if (kind == StartJob::None) return {};
  UniqueProcessHandle job(CreateJobObjectW(nullptr, nullptr));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  if (kind == StartJob::KillOnCloseWithBreakaway) {
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_BREAKAWAY_OK;
  }
  if (!job || !SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits))) {
    std::fwprintf(stderr, L"cannot make a job: error %lu\n", GetLastError());
    return {};
  }
  return job;
}

// The real launcher is a window program, out of reach of a console's Ctrl+C;
// the stand-in must not end on one meant for the updater beside it. Unlike
// ignoring Ctrl+C altogether, a handler is not inherited by what it starts.
BOOL WINAPI IgnoreCtrlC(DWORD ctrlType) { return ctrlType == CTRL_C_EVENT; }

// Helpers get no console, as a window program's helpers have none: a Ctrl+C
// sent to the console could otherwise end one before its handler is in place.
constexpr DWORD kHelperCreationFlags = DETACHED_PROCESS;

bool AppendOwnId(const std::wstring& pidFile) {
  std::ofstream file(std::filesystem::path(pidFile), std::ios::app);
  file << GetCurrentProcessId() << '\n';
  return static_cast<bool>(file.flush());
}

// The show command its starter asked for (SW_SHOWNORMAL is 1), or "none"
// when it asked for none and the window would show as Windows decides.
bool RecordShowCommand(const std::wstring& showFile) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  GetStartupInfoW(&startup);
  std::ofstream file{std::filesystem::path(showFile)};
  if (startup.dwFlags & STARTF_USESHOWWINDOW) {
    file << startup.wShowWindow << '\n';
  } else {
    file << "none\n";
  }
  return static_cast<bool>(file.flush());
}

// WaitForMultipleObjects takes no empty list.
DWORD WaitForAnyOf(const std::vector<HANDLE>& handles, DWORD timeoutMs) {
  if (handles.empty()) {
    Sleep(timeoutMs);
    return WAIT_TIMEOUT;
  }
  return WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, timeoutMs);
}

// Waits to be killed; meanwhile restarts helpers that end and starts new
// ones on schedule, as the options ask.
[[noreturn]] void Live(const LauncherOptions& options, std::vector<UniqueProcessHandle> helpers,
                       const std::wstring& helper, const std::wstring& helperArguments) {
  const DWORD spawnEvery = options.spawnEveryMs > 0 ? static_cast<DWORD>(options.spawnEveryMs) : INFINITE;
  if (!options.restartHelpers && spawnEvery == INFINITE) Sleep(INFINITE);
  for (;;) {
    std::vector<HANDLE> waitFor;
    if (options.restartHelpers) {
      for (const UniqueProcessHandle& process : helpers) waitFor.push_back(process.Get());
    }
    const DWORD woken = WaitForAnyOf(waitFor, spawnEvery);
    if (woken == WAIT_TIMEOUT) {
      // A helper of its own that only waits: the storm grows wide, not deep.
      const UniqueProcessHandle spawned = Start(helper, L"--children 0 --grandchildren 0", {}, kHelperCreationFlags);
    } else if (woken < WAIT_OBJECT_0 + waitFor.size()) {
      UniqueProcessHandle restarted = Start(helper, helperArguments, {}, kHelperCreationFlags);
      if (restarted) helpers[woken - WAIT_OBJECT_0] = std::move(restarted);
    } else {
      Sleep(10);
    }
  }
}

}  // namespace

int main() {
  // As Electron does, before anything else.
  if (!PassesAsarIntegrityCheck(EnvironmentVariable(kIntegrityVerdictVariable))) return kIntegrityFailure;
  SetConsoleCtrlHandler(IgnoreCtrlC, TRUE);
  std::vector<std::wstring> arguments = ArgumentsOf(GetCommandLineW());
  if (arguments.empty()) arguments = ArgumentsOf(L"launcher " + EnvironmentVariable(kArgumentsVariable));
  const auto options = ParseLauncherOptions(arguments);
  if (!options) {
    std::fputws(
        L"usage: ZARVEN_LAUNCHER.exe [--children N] [--grandchildren N] [--pid-file PATH] [--show-file PATH]"
        L" [--start PROGRAM] [--start-arguments TEXT] [--start-in DIR] [--start-detached 0|1] [--start-job 0|1|2]"
        L" [--restart-helpers 0|1] [--spawn-every-ms N]"
        L" [--helper-spawn-every-ms N]\n",
        stderr);
    return 2;
  }

  const std::wstring helper = ModuleFolder() + L"\\" + kHelperImage;
  const std::wstring helperArguments = L"--children " + std::to_wstring(options->grandchildren) +
                                       L" --grandchildren 0 --spawn-every-ms " +
                                       std::to_wstring(options->helperSpawnEveryMs);
  bool started = true;
  std::vector<UniqueProcessHandle> helpers;
  for (int child = 0; child < options->children; ++child) {
    helpers.push_back(Start(helper, helperArguments, {}, kHelperCreationFlags));
    started = helpers.back() && started;
  }
  // Held while the launcher lives: its end closes the job.
  const UniqueProcessHandle job = MakeJob(options->startJob);
  if (!options->startProgram.empty()) {
    const DWORD flags = options->startDetached ? DETACHED_PROCESS : 0;
    const bool jobReady = options->startJob == StartJob::None || job;
    started =
        jobReady &&
        static_cast<bool>(Start(options->startProgram, options->startArguments, options->startIn, flags, job.Get())) &&
        started;
  }
  if (!options->showFile.empty() && !RecordShowCommand(options->showFile)) {
    std::fwprintf(stderr, L"cannot write %ls\n", options->showFile.c_str());
    started = false;
  }
  if (!options->pidFile.empty() && !AppendOwnId(options->pidFile)) {
    std::fwprintf(stderr, L"cannot append to %ls\n", options->pidFile.c_str());
    started = false;
  }
  if (!started) return 3;

  Live(*options, std::move(helpers), helper, helperArguments);
}
