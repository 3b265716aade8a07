#pragma once

#include <string>
#include <vector>

#include "stop_flag.h"
#include "update_system.h"

// An update system that answers as a test scripts it and records every call,
// in order, as one line of text.
class RecordingUpdateSystem final : public UpdateSystem {
 public:
  struct Script {
    bool logOpens = true;
    UpdateFileState update = UpdateFileState::Usable;
    // This many attempts to replace the archive fail first, as when the old
    // one is still held; every later attempt succeeds.
    int failingReplaceAttempts = 0;
    // Ctrl+C comes during this attempt (counted from 1; 0: never).
    int ctrlCDuringAttempt = 0;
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
  std::optional<std::uint32_t> Replace(const std::wstring& source, const std::wstring& target) override {
    Record(L"replace " + target + L" with " + source);
    const int attempt = ++replaceAttempts_;
    if (attempt == script_.ctrlCDuringAttempt) g_shouldExit = true;
    if (attempt <= script_.failingReplaceAttempts) return kSharingViolation;
    return std::nullopt;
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
  static constexpr std::uint32_t kSharingViolation = 32;
  int replaceAttempts_ = 0;
};
