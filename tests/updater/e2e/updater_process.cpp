#include "updater_process.h"

#include <windows.h>

#include "unique_handle.h"
#include "polling.h"
#include "process_list.h"
#include "process_tree.h"

Process StartUpdater(const InstallFolder& install) {
  return Process::Start(BuiltProgram(L"updater.exe"), L"", install.Resources());
}

void EndEverythingRunningFrom(const InstallFolder& install) {
  for (const auto& program : {install.Launcher(), install.Helper()}) {
    for (DWORD process : RunningCopiesOf(program)) EndProcessTree(process);
  }
}

namespace {

bool LogHeld(const InstallFolder& install) {
  const UniqueFileHandle probe(CreateFileW((install.Resources() / L"updater.log").c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, 0, nullptr));
  return !probe && GetLastError() == ERROR_SHARING_VIOLATION;
}

std::optional<std::chrono::steady_clock::time_point> WaitUntilLogHeldIs(bool held, const InstallFolder& install,
                                                                        std::chrono::milliseconds timeout) {
  if (!WaitUntil([&] { return LogHeld(install) == held; }, timeout)) return std::nullopt;
  return std::chrono::steady_clock::now();
}

}  // namespace

std::optional<std::chrono::steady_clock::time_point> WaitUntilLogHeld(const InstallFolder& install,
                                                                      std::chrono::milliseconds timeout) {
  return WaitUntilLogHeldIs(true, install, timeout);
}

std::future<std::optional<std::chrono::steady_clock::time_point>> WhenLogReleased(const InstallFolder& install,
                                                                                  std::chrono::milliseconds timeout) {
  return std::async(std::launch::async, [&install, timeout] { return WaitUntilLogHeldIs(false, install, timeout); });
}
