#include "update_run.h"

#include <string>

#include "stop_flag.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kSettle = 2000ms;
constexpr int kReplaceAttempts = 5;
constexpr auto kPauseAfterFailedReplace = 500ms;
constexpr wchar_t kLauncherImageName[] = L"ZARVEN_LAUNCHER.exe";
constexpr wchar_t kUpdateArchive[] = L"app.asar.update";
constexpr wchar_t kArchive[] = L"app.asar";
constexpr wchar_t kLauncher[] = L"..\\ZARVEN_LAUNCHER.exe";

// Failures end the run with the log complete on disk before the box waits for the user.
int Fail(UpdateSystem& system, std::string_view line, const wchar_t* message) {
  system.ReleaseUpdate();
  system.WriteLog(line);
  system.CloseLog();
  system.ShowError(message);
  return 1;
}

UpdateFileStatus OpenAndCheck(UpdateSystem& system) {
  const UpdateFileStatus opened = system.OpenUpdate(kUpdateArchive);
  return opened.state == UpdateFileState::Usable ? system.CheckUpdate() : opened;
}

// The processes just ended get a pause to let go of their files. The check
// runs inside it, so that a large archive adds nothing to the run, yet the
// update is decided no sooner. An update that could not be opened at the
// start may be one such file: only the answer at the end counts for it.
UpdateFileStatus InspectUpdateWhileSettling(UpdateSystem& system) {
  const auto settled = system.Now() + kSettle;
  const UpdateFileStatus opened = system.OpenUpdate(kUpdateArchive);
  const bool held = opened.state == UpdateFileState::Usable;
  const UpdateFileStatus checked = held ? system.CheckUpdate() : opened;
  if (const auto left = std::chrono::ceil<std::chrono::milliseconds>(settled - system.Now()); left > 0ms) {
    system.Pause(left);
  }
  return held ? checked : OpenAndCheck(system);
}

// A launcher process that is still ending, or a scanner reading the old
// archive, can hold it for a moment. Ctrl+C gives up the attempts left.
bool ReplaceArchive(UpdateSystem& system) {
  for (int attempt = 0; attempt < kReplaceAttempts; ++attempt) {
    if (g_shouldExit.load()) return false;
    if (!system.MoveUpdateOver(kArchive)) return true;
    system.Pause(kPauseAfterFailedReplace);
  }
  return false;
}

}  // namespace

int RunUpdate(UpdateSystem& system) {
  if (!system.OpenLog("updater.log")) {
    system.ShowError(L"Не удалось открыть лог-файл");
    return 1;
  }
  system.WriteLog("=== Updater started ===\n");

  system.WriteLog("Killing ZARVEN_LAUNCHER.exe...\n");
  system.Pause(kSettle);
  system.StopProcessTrees(kLauncherImageName);

  const UpdateFileStatus update = InspectUpdateWhileSettling(system);
  switch (update.state) {
    case UpdateFileState::Missing:
      return Fail(system, "Error: app.asar.update not found!\n", L"Файл обновления не найден");
    case UpdateFileState::Unusable:
      return Fail(system, "Error: app.asar.update is not a usable archive!\n", L"Файл обновления повреждён");
    case UpdateFileState::Unreadable:
      return Fail(system, "Error: app.asar.update cannot be read (error " + std::to_string(update.error) + ")!\n",
                  L"Не удалось прочитать файл обновления");
    case UpdateFileState::Usable:
      break;
  }

  system.WriteLog("Replacing app.asar...\n");
  if (!ReplaceArchive(system)) {
    return Fail(system, "Failed to replace app.asar after multiple attempts\n", L"Не удалось заменить app.asar");
  }

  system.WriteLog("Launching ZARVEN_LAUNCHER.exe...\n");
  if (const auto error = system.OpenWithShell(kLauncher)) {
    system.WriteLog("Failed to launch launcher: " + std::to_string(*error) + "\n");
  }
  system.WriteLog("=== Update completed successfully ===\n");
  system.CloseLog();
  return 0;
}
