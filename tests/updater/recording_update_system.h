#pragma once

#include <new>
#include <string>
#include <vector>

#include "stop_flag.h"
#include "system_codes.h"
#include "update_system.h"

// An update system that answers as a test scripts it and records every call,
// in order, as one line of text. Its clock moves only when the run pauses or
// checks the update.
class RecordingUpdateSystem final : public UpdateSystem {
 public:
  struct Script {
    bool logOpens = true;
    bool archivePresent = true;
    bool updatePresent = true;
    StopReport stopReport;
    UpdateFileStatus open;
    // The answer to every later open; the first answer again when not set.
    std::optional<UpdateFileStatus> openAgain;
    // How many opens, from the first, get `open`.
    std::size_t firstOpens = 1;
    UpdateFileStatus check;
    std::chrono::milliseconds checkTakes = std::chrono::milliseconds(300);
    // This many attempts to replace the archive fail first, as when the old
    // one is still held; every later attempt succeeds.
    int failingReplaceAttempts = 0;
    // Ctrl+C comes during this attempt (counted from 1; 0: never).
    int ctrlCDuringAttempt = 0;
    // At this attempt the update no longer has the size checked (0: never).
    int changedAtAttempt = 0;
    // How the first attempt that does not fail ends.
    MoveEnd moveEnd = MoveEnd::Moved;
    MarksNotRestored marksNotRestored;
    // The first call whose record starts so throws, after it is recorded:
    // std::bad_alloc, or an int when `throwsNonStandard`.
    std::wstring throwDuring;
    bool throwsNonStandard = false;
    SystemCode launchError = kErrorSuccess;
    LauncherIntegrity launcher;
    // This many checks of the launcher, from the first, find it held.
    int launcherHeldChecks = 0;
    // The launcher's name leads to another file before the relaunch.
    bool launcherReplaced = false;
  };

  explicit RecordingUpdateSystem(Script script) : script_(std::move(script)) {}

  std::vector<std::wstring> calls;

  bool OpenLog(const char* fileName, std::initializer_list<const wchar_t*> otherFiles) override {
    std::wstring call = L"open log " + Widen(fileName) + L", none of";
    for (const wchar_t* other : otherFiles) call += L" " + std::wstring(other);
    Record(std::move(call));
    return script_.logOpens;
  }
  void WriteLog(std::string_view line) override { Record(L"log " + Widen(line)); }
  void CloseLog() override { Record(L"close log"); }
  std::chrono::steady_clock::time_point Now() override { return now_; }
  void Pause(std::chrono::milliseconds duration) override {
    Record(L"pause " + std::to_wstring(duration.count()) + L" ms");
    now_ += duration;
  }
  bool Exists(const std::wstring& file) override {
    Record(L"exists " + file);
    return file == L"app.asar" ? script_.archivePresent : script_.updatePresent;
  }
  StopReport StopProcessTrees(const std::wstring& imageName) override {
    Record(L"stop " + imageName);
    return script_.stopReport;
  }
  UpdateFileStatus OpenUpdate(const std::wstring& file) override {
    Record(L"open update " + file);
    return opens_++ < script_.firstOpens ? script_.open : script_.openAgain.value_or(script_.open);
  }
  UpdateFileStatus CheckUpdate() override {
    Record(L"check update");
    now_ += script_.checkTakes;
    return script_.check;
  }
  MoveOutcome MoveUpdateOver(const std::wstring& target) override {
    Record(L"move update over " + target);
    const int attempt = ++replaceAttempts_;
    if (attempt == script_.ctrlCDuringAttempt) g_shouldExit = true;
    if (attempt == script_.changedAtAttempt) return {MoveEnd::Changed};
    if (attempt <= script_.failingReplaceAttempts) return {MoveEnd::Failed, kErrorSharingViolation, "rename"};
    return {script_.moveEnd};
  }
  MarksNotRestored ReleaseUpdate() override {
    Record(L"release update");
    return script_.marksNotRestored;
  }
  LauncherIntegrity CheckLauncherIntegrity(const std::wstring& launcher) override {
    Record(L"check launcher " + launcher);
    if (++launcherChecks_ <= script_.launcherHeldChecks) return {.error = kErrorSharingViolation};
    return script_.launcher;
  }
  bool IsCheckedLauncher(const std::wstring& launcher) override {
    Record(L"is checked launcher " + launcher);
    return !script_.launcherReplaced;
  }
  SystemCode OpenWithShell(const std::wstring& file) override {
    Record(L"open " + file);
    return script_.launchError;
  }
  void ShowError(const wchar_t* text) override { Record(L"box " + std::wstring(text)); }

 private:
  // Log lines are ASCII.
  static std::wstring Widen(std::string_view text) { return {text.begin(), text.end()}; }
  void Record(std::wstring call) {
    calls.push_back(std::move(call));
    if (script_.throwDuring.empty() || !calls.back().starts_with(script_.throwDuring)) return;
    script_.throwDuring.clear();
    if (script_.throwsNonStandard) throw 1;
    throw std::bad_alloc();
  }

  Script script_;
  std::chrono::steady_clock::time_point now_;
  std::size_t opens_ = 0;
  int replaceAttempts_ = 0;
  int launcherChecks_ = 0;
};
