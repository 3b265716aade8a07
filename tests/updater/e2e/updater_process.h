#pragma once

#include <chrono>
#include <cstdint>
#include <future>
#include <optional>

#include "install_folder.h"
#include "process_handle.h"

// bin/updater.exe, started in the install's resources folder as the launcher starts it.
[[nodiscard]] Process StartUpdater(const InstallFolder& install, DWORD creationFlags = 0);

// A job that ends its processes when its last handle closes and lets them
// break away, as a launcher's runtime makes one (libuv's, without its silent
// breakaway); empty when it cannot be made.
[[nodiscard]] UniqueProcessHandle KillOnCloseJob();

// `updater` started as StartUpdater starts it, but in `job` before its first
// instruction runs; empty on failure.
[[nodiscard]] Process StartUpdaterInJob(const InstallFolder& install, HANDLE job,
                                        const std::filesystem::path& updater = BuiltProgram(L"updater.exe"));

// Whether the updater holds `file` against an open for `access` that shares
// everything: the open is refused for sharing alone.
[[nodiscard]] bool HeldAgainst(const std::filesystem::path& file, DWORD access);

// A throwaway install for whole updater runs: the launcher the updater starts
// again takes `relaunchArguments` and records itself in the pid file and how
// it was asked to show itself in the show file, and everything still running
// from the install is ended with the object.
class UpdaterInstall {
 public:
  explicit UpdaterInstall(const std::wstring& relaunchArguments);
  ~UpdaterInstall();
  UpdaterInstall(const UpdaterInstall&) = delete;
  UpdaterInstall& operator=(const UpdaterInstall&) = delete;

  [[nodiscard]] const InstallFolder& Folder() const { return folder_; }

 private:
  InstallFolder folder_;
  ScopedEnvironmentVariable relaunchArguments_;
};

// Ends every process still running the install's launcher or helper, with
// its descendants: what the updater started again, or failed to stop, which
// the test did not start itself.
void EndEverythingRunningFrom(const InstallFolder& install);

// The updater creates its log without sharing and holds it so until its run
// ends. Returns a moment before the log was taken, and so before the run's
// first pause began; nullopt when no hold is seen within `timeout`.
[[nodiscard]] std::optional<std::chrono::steady_clock::time_point> WaitUntilLogHeld(const InstallFolder& install,
                                                                                    std::chrono::milliseconds timeout);

// The size of the run's log as its folder lists it, 0 when there is none: the
// log cannot be opened while the run holds it, but how far it has got shows.
[[nodiscard]] std::uint64_t ListedLogSize(const InstallFolder& install);

// The moment a run's work is done: it moved the waiting update into place, or
// it closed its log, which a failing run does before its box comes up. Free of
// how long a window or the relaunch takes, which only load decides. Watched
// on a thread of its own while the test answers the run's boxes.
[[nodiscard]] std::future<std::optional<std::chrono::steady_clock::time_point>> WhenWorkDone(
    const InstallFolder& install, std::chrono::milliseconds timeout);
