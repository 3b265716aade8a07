/*
 * Binds the steps of an update run to Windows. The log and the update are each split in two: an
 * object with the logic, and a calls object beneath it that reaches the system. All of them are
 * members, so what one step opens is still held when a later step needs it.
 */
#pragma once

#include "update_file.h"
#include "update_log.h"
#include "update_system.h"
#include "windows_launcher_file_calls.h"
#include "windows_log_file_calls.h"
#include "windows_update_file_calls.h"

// The update run's effects on the real machine.
class WindowsUpdateSystem final : public UpdateSystem {
 public:
  bool OpenLog(const char* fileName, std::initializer_list<const wchar_t*> otherFiles) override;
  void WriteLog(std::string_view line) override;
  void CloseLog() override;
  std::chrono::steady_clock::time_point Now() override;
  void Pause(std::chrono::milliseconds duration) override;
  bool Exists(const std::wstring& file) override;
  StopReport StopProcessTrees(const std::wstring& imageName) override;
  UpdateFileStatus OpenUpdate(const std::wstring& file) override;
  UpdateFileStatus CheckUpdate() override;
  MoveOutcome MoveUpdateOver(const std::wstring& target) override;
  MarksNotRestored ReleaseUpdate() override;
  LauncherIntegrity CheckLauncherIntegrity(const std::wstring& launcher) override;
  bool IsCheckedLauncher(const std::wstring& launcher) override;
  SystemCode OpenWithShell(const std::wstring& file) override;
  void ShowError(const wchar_t* text) override;

 private:
  WindowsLogFileCalls logCalls_;
  // Keeps using logCalls_, so that member must stay declared first: members are built in order and
  // destroyed in reverse. The same holds for update_ and updateCalls_.
  UpdateLog log_{logCalls_};
  WindowsUpdateFileCalls updateCalls_;
  UpdateFile update_{updateCalls_};
  WindowsLauncherFileCalls launcherCalls_;
};
