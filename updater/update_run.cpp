#include "update_run.h"

#include <exception>
#include <string>

#include "log_line.h"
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

void LogMarkNotRestored(UpdateSystem& system, const char* file, std::uint32_t error) {
  if (error != 0) system.WriteLog(LogLine({"Could not give ", file, " its read-only mark back (error ", error, ")\n"}));
}

// Failures end the run with the log complete on disk before the box waits for the user.
int Fail(UpdateSystem& system, std::string_view line, const wchar_t* message) {
  const MarksNotRestored marks = system.ReleaseUpdate();
  LogMarkNotRestored(system, "app.asar.update", marks.update);
  LogMarkNotRestored(system, "app.asar", marks.target);
  system.WriteLog(line);
  system.CloseLog();
  system.ShowError(message);
  return 1;
}

UpdateFileStatus OpenAndCheck(UpdateSystem& system) {
  const UpdateFileStatus opened = system.OpenUpdate(kUpdateArchive);
  return opened.state == UpdateFileState::Usable ? system.CheckUpdate() : opened;
}

// A scanner or a sync tool that holds a fresh download gets the attempts a
// holder of app.asar gets; Ctrl+C gives up those left.
UpdateFileStatus OpenAndCheckOnceLetGo(UpdateSystem& system) {
  UpdateFileStatus update = OpenAndCheck(system);
  for (int attempt = 2; attempt <= kReplaceAttempts && HeldByAnotherProgram(update) && !g_shouldExit.load();
       ++attempt) {
    system.Pause(kPauseAfterFailedReplace);
    update = OpenAndCheck(system);
  }
  return update;
}

struct Inspection {
  UpdateFileStatus update;
  LauncherIntegrity launcher;  // asked only of a Usable update
};

Inspection AskLauncherOfUsable(UpdateSystem& system, const UpdateFileStatus& update) {
  if (update.state != UpdateFileState::Usable) return {.update = update};
  return {.update = update, .launcher = system.CheckLauncherIntegrity(kLauncher)};
}

// The processes just ended get a pause to let go of their files. The check
// runs inside it, so that a large archive adds nothing to the run, yet the
// update is decided no sooner. An update that could not be opened at the
// start may be one such file: only the answer at the end counts for it.
Inspection InspectUpdateWhileSettling(UpdateSystem& system) {
  const auto settled = system.Now() + kSettle;
  const UpdateFileStatus opened = system.OpenUpdate(kUpdateArchive);
  const bool held = opened.state == UpdateFileState::Usable;
  const Inspection checked = AskLauncherOfUsable(system, held ? system.CheckUpdate() : opened);
  if (const auto left = std::chrono::ceil<std::chrono::milliseconds>(settled - system.Now()); left > 0ms) {
    system.Pause(left);
  }
  return held ? checked : AskLauncherOfUsable(system, OpenAndCheckOnceLetGo(system));
}

void LogStopReport(UpdateSystem& system, const StopReport& report) {
  for (const NotEnded& process : report.notEnded) {
    system.WriteLog(LogLine({"Could not end process ", process.processId, " (error ", process.error, ")\n"}));
  }
  if (report.waitError != 0) {
    system.WriteLog(LogLine({"Could not wait for the ended processes (error ", report.waitError, ")\n"}));
  }
}

// A launcher process that is still ending, or a scanner reading the old
// archive, can hold it for a moment. Ctrl+C gives up the attempts left; an
// update that is no longer the file checked is not tried again.
MoveEnd ReplaceArchive(UpdateSystem& system) {
  for (int attempt = 1; attempt <= kReplaceAttempts; ++attempt) {
    if (g_shouldExit.load()) return MoveEnd::Failed;
    const MoveOutcome moved = system.MoveUpdateOver(kArchive);
    if (moved.end != MoveEnd::Failed) return moved.end;
    system.WriteLog(LogLine(
        {"Attempt ", static_cast<std::uint64_t>(attempt), " to replace app.asar failed (error ", moved.error, ")\n"}));
    system.Pause(kPauseAfterFailedReplace);
  }
  return MoveEnd::Failed;
}

int Run(UpdateSystem& system) {
  if (!system.OpenLog("updater.log", {kArchive, kUpdateArchive, kLauncher})) {
    system.ShowError(L"Не удалось открыть лог-файл");
    return 1;
  }
  system.WriteLog("=== Updater started ===\n");

  // Started in the wrong folder, it must not stop launchers it cannot update.
  if (!system.Exists(kArchive) && !system.Exists(kUpdateArchive)) {
    return Fail(system, "Error: neither app.asar nor app.asar.update is here, no process stopped!\n",
                L"Файл обновления не найден");
  }

  system.WriteLog("Killing ZARVEN_LAUNCHER.exe...\n");
  system.Pause(kSettle);
  LogStopReport(system, system.StopProcessTrees(kLauncherImageName));

  const auto [update, launcher] = InspectUpdateWhileSettling(system);
  switch (update.state) {
    case UpdateFileState::Missing:
      return Fail(system, "Error: app.asar.update not found!\n", L"Файл обновления не найден");
    case UpdateFileState::Unusable:
      return Fail(system, "Error: app.asar.update is not a usable archive!\n", L"Файл обновления повреждён");
    case UpdateFileState::Unreadable:
      return Fail(system, LogLine({"Error: app.asar.update cannot be read (error ", update.error, ")!\n"}),
                  L"Не удалось прочитать файл обновления");
    case UpdateFileState::Link:
      return Fail(system, "Error: app.asar.update is a link, not an archive!\n", L"Файл обновления повреждён");
    case UpdateFileState::Usable:
      break;
  }
  // An archive the launcher would end on at every start is worse than the old one.
  if (launcher.decision == IntegrityDecision::Refuse) {
    return Fail(system, "Error: the launcher would not run app.asar.update (its asar integrity does not match)!\n",
                L"Обновление не подходит к этой версии лаунчера");
  }
  if (launcher.error != 0) {
    system.WriteLog(LogLine(
        {"Could not read ZARVEN_LAUNCHER.exe to check the archive's integrity (error ", launcher.error, ")\n"}));
  }

  system.WriteLog("Replacing app.asar...\n");
  switch (ReplaceArchive(system)) {
    case MoveEnd::Moved:
      break;
    case MoveEnd::AlreadyInPlace:
      system.WriteLog("app.asar.update is app.asar itself: its name was removed\n");
      break;
    case MoveEnd::Failed:
      return Fail(system, "Failed to replace app.asar after multiple attempts\n", L"Не удалось заменить app.asar");
    case MoveEnd::Changed:
      return Fail(system, "Error: app.asar.update changed after it was checked!\n", L"Файл обновления повреждён");
    case MoveEnd::Replaced:
      return Fail(system, "Error: app.asar.update was replaced after it was checked!\n", L"Файл обновления повреждён");
    case MoveEnd::Misplaced:
      return Fail(system, "Error: app.asar is not the checked update after the rename!\n",
                  L"Не удалось заменить app.asar");
  }

  system.WriteLog("Launching ZARVEN_LAUNCHER.exe...\n");
  if (const auto error = system.OpenWithShell(kLauncher)) {
    system.WriteLog(LogLine({"Failed to launch launcher: ", *error, "\n"}));
  }
  system.WriteLog("=== Update completed successfully ===\n");
  system.CloseLog();
  return 0;
}

// However the run stops, the update is let go and the user told. A failure
// while telling has nothing left to report to.
int FailOnException(UpdateSystem& system, const char* what) noexcept {
  try {
    return Fail(system, LogLine({"Error: the update stopped on an unexpected exception (", what, ")!\n"}),
                L"Обновление прервано из-за непредвиденной ошибки");
  } catch (...) {
    return 1;
  }
}

}  // namespace

int RunUpdate(UpdateSystem& system) {
  try {
    return Run(system);
  } catch (const std::exception& exception) {
    return FailOnException(system, exception.what());
  } catch (...) {
    return FailOnException(system, "unknown");
  }
}
