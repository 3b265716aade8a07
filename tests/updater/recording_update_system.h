#pragma once

#include <string>
#include <vector>

#include "update_system.h"

// An update system that answers as a test scripts it and records every call,
// in order, as one line of text.
class RecordingUpdateSystem final : public UpdateSystem {
 public:
  struct Script {
    bool logOpens = true;
    UpdateFileState update = UpdateFileState::Usable;
    bool replaced = true;
    std::optional<std::uint32_t> launchError;
  };

  explicit RecordingUpdateSystem(Script script) : script_(script) {}

  std::vector<std::wstring> calls;

  bool OpenLog(const char* fileName) override {
    Record(L"open log " + Widen(fileName));
    return script_.logOpens;
  }
  void WriteLog(std::string_view line) override { Record(L"log " + Widen(line)); }
  void CloseLog() override { Record(L"close log"); }
  void Pause(std::chrono::milliseconds duration) override {
    Record(L"pause " + std::to_wstring(duration.count()) + L" ms");
  }
  void StopProcessTrees(const std::wstring& imageName) override { Record(L"stop " + imageName); }
  UpdateFileState InspectUpdate(const std::wstring& file) override {
    Record(L"inspect " + file);
    return script_.update;
  }
  bool Replace(const std::wstring& source, const std::wstring& target) override {
    Record(L"replace " + target + L" with " + source);
    return script_.replaced;
  }
  std::optional<std::uint32_t> OpenWithShell(const std::wstring& file) override {
    Record(L"open " + file);
    return script_.launchError;
  }
  void ShowError(const wchar_t* text) override { Record(L"box " + std::wstring(text)); }

 private:
  // Log lines are ASCII.
  static std::wstring Widen(std::string_view text) { return {text.begin(), text.end()}; }
  void Record(std::wstring call) { calls.push_back(std::move(call)); }

  Script script_;
};
