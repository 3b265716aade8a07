#include "windows_start_calls.h"

#include <windows.h>

#include <string>

#include "last_system_code.h"
#include "module_folder.h"

namespace {

// The updater takes no arguments, so the copy learns what it is from its
// environment.
constexpr wchar_t kCopyMark[] = L"ZARVEN_UPDATER_COPY";

// The copy gets the standard handles the updater has, whatever they are
// (console, pipes, files or NUL); only inheritable ones reach it.
void GiveStandardHandles(STARTUPINFOW& startup) {
  startup.dwFlags |= STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  for (const HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
    if (handle && handle != INVALID_HANDLE_VALUE) {
      (void)SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
  }
}

// A console made for the updater alone (by a launcher without one) has its
// host started inside the job, under Wine at least, where the job's end
// takes the host and so every process of the console with it. The copy
// then gets a console of the same kind of its own; a shared console, the
// user's terminal or cmd.exe's, it shares as it is.
DWORD ConsoleForTheCopy() {
  DWORD attached[2];
  if (GetConsoleProcessList(attached, 2) != 1) return 0;
  const HWND window = GetConsoleWindow();
  return window && IsWindowVisible(window) ? CREATE_NEW_CONSOLE : CREATE_NO_WINDOW;
}

}  // namespace

bool WindowsStartCalls::TakeCopyMark() {
  if (GetEnvironmentVariableW(kCopyMark, nullptr, 0) == 0) return false;
  (void)SetEnvironmentVariableW(kCopyMark, nullptr);
  return true;
}

SystemCode WindowsStartCalls::InJob(bool& inJob) {
  BOOL member = FALSE;
  if (!IsProcessInJob(GetCurrentProcess(), nullptr, &member)) return LastSystemCode();
  inJob = member != FALSE;
  return kErrorSuccess;
}

SystemCode WindowsStartCalls::StartCopyOutsideJob() {
  const std::wstring program = ModulePath();
  std::wstring commandLine = L"\"" + program + L"\"";
  // The window state and title a launcher asked for stay the copy's.
  STARTUPINFOW startup{};
  GetStartupInfoW(&startup);
  startup.cb = sizeof(startup);
  startup.lpReserved = nullptr;
  startup.cbReserved2 = 0;
  startup.lpReserved2 = nullptr;
  GiveStandardHandles(startup);
  PROCESS_INFORMATION started{};
  if (!SetEnvironmentVariableW(kCopyMark, L"1")) return LastSystemCode();
  const BOOL created =
      CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                     CREATE_BREAKAWAY_FROM_JOB | ConsoleForTheCopy(), nullptr, nullptr, &startup, &started);
  const SystemCode error = created ? kErrorSuccess : LastSystemCode();
  // A run that goes on here starts the launcher again, which must not inherit the mark.
  (void)SetEnvironmentVariableW(kCopyMark, nullptr);
  if (!created) return error;
  const UniqueHandle<NoHandle::Null> thread(started.hThread);
  copy_.Reset(started.hProcess);
  return kErrorSuccess;
}

std::uint32_t WindowsStartCalls::WaitForCopy() {
  DWORD status = 1;
  // Neither fails on a process handle this program holds; the run then counts as failed.
  if (WaitForSingleObject(copy_.Get(), INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(copy_.Get(), &status)) {
    return 1;
  }
  return status;
}

SystemCode WindowsStartCalls::JobEndsWithLauncher(bool& endsWithLauncher) {
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  if (!QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &limits, sizeof(limits), nullptr)) {
    return LastSystemCode();
  }
  endsWithLauncher = (limits.BasicLimitInformation.LimitFlags & JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE) != 0;
  return kErrorSuccess;
}
