#pragma once

#include "update_log.h"
#include "update_system.h"

// The update run's effects on the real machine.
class WindowsUpdateSystem final : public UpdateSystem {
 public:
  bool OpenLog(const char* fileName) override;
  void WriteLog(std::string_view line) override;
  void CloseLog() override;
  void Pause(std::chrono::milliseconds duration) override;
  void StopProcessTrees(const std::wstring& imageName) override;
  UpdateFileState InspectUpdate(const std::wstring& file) override;
  std::optional<std::uint32_t> Replace(const std::wstring& source, const std::wstring& target) override;
  std::optional<std::uint32_t> OpenWithShell(const std::wstring& file) override;
  void ShowError(const wchar_t* text) override;

 private:
  UpdateLog log_;
};
