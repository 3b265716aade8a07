/*
 * Stops the launcher, swaps app.asar.update in for app.asar and starts the launcher again. Its
 * paths are relative, so the result depends on the current directory. The process is killed and
 * given time to go before either archive is touched. Once the log is open, a missing or unreadable
 * update or a failed replacement leaves through Fail with status 1.
 */
#include "update_run.h"

#include <windows.h>

#include <filesystem>
#include <string>

#include "console_handler.h"
#include "desktop.h"
#include "replace_file.h"
#include "toolhelp_process_table.h"
#include "update_archive.h"
#include "update_log.h"

namespace {

// Waited both before and after the kill, so a run spends about four seconds here.
constexpr DWORD kSettleMs = 2000;
constexpr wchar_t kLauncherImageName[] = L"ZARVEN_LAUNCHER.exe";

// Failures end the run with the log complete on disk before the box waits for the user.
int Fail(UpdateLog& log, std::string_view line, const wchar_t* message) {
  log.Write(line);
  log.Close();
  ShowErrorMessage(message);
  return 1;
}

}  // namespace

int RunUpdate() {
  SetConsoleCtrlHandler(ConsoleHandler, TRUE);

  UpdateLog log("updater.log");
  if (!log.IsOpen()) {
    ShowErrorMessage(L"Не удалось открыть лог-файл");
    return 1;
  }
  log.WriteFlushed("=== Updater started ===\n");

  const std::filesystem::path updateArchive = L"app.asar.update";
  const std::filesystem::path archive = L"app.asar";
  const std::filesystem::path launcher = L"..\\ZARVEN_LAUNCHER.exe";

  log.WriteFlushed("Killing ZARVEN_LAUNCHER.exe...\n");
  Sleep(kSettleMs);
  KillProcess(kLauncherImageName);
  Sleep(kSettleMs);

  // Checked before the replacement starts, so both failures return with app.asar not yet touched.
  switch (QueryArchive(updateArchive)) {
    case ArchiveState::Missing:
      return Fail(log, "Error: app.asar.update not found!\n", L"Файл обновления не найден");
    case ArchiveState::Unreadable:
      return Fail(log, "Error: app.asar.update cannot be read!\n", L"Не удалось прочитать файл обновления");
    case ArchiveState::Present:
      break;
  }

  log.Write("Replacing app.asar...\n");
  if (!ReplaceFileWithRetry(updateArchive, archive)) {
    return Fail(log, "Failed to replace app.asar after multiple attempts\n", L"Не удалось заменить app.asar");
  }

  log.Write("Launching ZARVEN_LAUNCHER.exe...\n");
  // A value here is an error code. It is only logged: the archive is already replaced, so the
  // status stays 0.
  if (const auto error = OpenWithShell(launcher)) {
    log.Write("Failed to launch launcher: " + std::to_string(*error) + "\n");
  }
  log.Write("=== Update completed successfully ===\n");
  log.Close();
  return 0;
}
