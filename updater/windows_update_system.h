#pragma once

#include "update_file.h"
#include "update_log.h"
#include "update_system.h"
#include "windows_update_file_calls.h"

// The update run's effects on the real machine.
class WindowsUpdateSystem final : public UpdateSystem {
 public:
  bool OpenLog(const char* fileName) override;
  void WriteLog(std::string_view line) override;
  void CloseLog() override;
  std::chrono::steady_clock::time_point Now() override;
  void Pause(std::chrono::milliseconds duration) override;
  void StopProcessTrees(const std::wstring& imageName) override;
  UpdateFileStatus OpenUpdate(const std::wstring& file) override;
  UpdateFileStatus CheckUpdate() override;
  std::optional<std::uint32_t> MoveUpdateOver(const std::wstring& target) override;
  void ReleaseUpdate() override;
  std::optional<std::uint32_t> OpenWithShell(const std::wstring& file) override;
  void ShowError(const wchar_t* text) override;

 private:
  UpdateLog log_;
  WindowsUpdateFileCalls updateCalls_;
  UpdateFile update_{updateCalls_};
};
