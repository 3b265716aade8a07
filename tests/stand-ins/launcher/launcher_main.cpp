// Stands in for ZARVEN_LAUNCHER.exe: a process tree that lives until it is
// terminated from outside, as the real launcher's does.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "launcher_options.h"

namespace {

// The updater starts the launcher without arguments; a test or a demo hands
// the relaunched stand-in its options through the environment instead.
constexpr wchar_t kArgumentsVariable[] = L"STAND_IN_LAUNCHER_ARGS";
constexpr wchar_t kHelperImage[] = L"launcher_helper.exe";

std::wstring EnvironmentVariable(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), size));
  return value;
}

std::filesystem::path OwnFolder() {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return std::filesystem::path(path).parent_path();
}

// Starts a process without keeping it: the stand-in never waits for its children.
bool Start(const std::filesystem::path& program, const std::wstring& arguments, const std::wstring& workingFolder) {
  std::wstring commandLine = L"\"" + program.wstring() + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &started)) {
    std::fwprintf(stderr, L"cannot start %ls: error %lu\n", program.c_str(), GetLastError());
    return false;
  }
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return true;
}

// The real launcher is a window program, out of reach of a console's Ctrl+C;
// the stand-in must not end on one meant for the updater beside it. Unlike
// ignoring Ctrl+C altogether, a handler is not inherited by what it starts.
BOOL WINAPI IgnoreCtrlC(DWORD ctrlType) { return ctrlType == CTRL_C_EVENT; }

bool AppendOwnId(const std::filesystem::path& pidFile) {
  std::ofstream file(pidFile, std::ios::app);
  file << GetCurrentProcessId() << '\n';
  return static_cast<bool>(file.flush());
}

}  // namespace

int main() {
  SetConsoleCtrlHandler(IgnoreCtrlC, TRUE);
  std::vector<std::wstring> arguments = ArgumentsOf(GetCommandLineW());
  if (arguments.empty()) arguments = ArgumentsOf(L"launcher " + EnvironmentVariable(kArgumentsVariable));
  const auto options = ParseLauncherOptions(arguments);
  if (!options) {
    std::fputws(
        L"usage: ZARVEN_LAUNCHER.exe [--children N] [--grandchildren N] [--pid-file PATH]"
        L" [--start PROGRAM] [--start-in DIR]\n",
        stderr);
    return 2;
  }

  bool started = true;
  const std::wstring helperArguments = L"--children " + std::to_wstring(options->grandchildren) + L" --grandchildren 0";
  for (int child = 0; child < options->children; ++child) {
    started = Start(OwnFolder() / kHelperImage, helperArguments, {}) && started;
  }
  if (!options->startProgram.empty()) started = Start(options->startProgram, {}, options->startIn) && started;
  if (!options->pidFile.empty() && !AppendOwnId(options->pidFile)) {
    std::fwprintf(stderr, L"cannot append to %ls\n", options->pidFile.c_str());
    started = false;
  }
  if (!started) return 3;

  Sleep(INFINITE);
}
