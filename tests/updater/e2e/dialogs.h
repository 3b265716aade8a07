#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "process_handle.h"

// Whether this process, and so the updater beside it, can show windows. Wine
// without an X display creates none (MessageBoxW fails at once); nor does it
// when the prefix's desktop still belongs to an earlier display that is gone.
[[nodiscard]] bool DisplayAvailable();
constexpr char kNoDisplay[] =
    "Wine can show no window: DISPLAY unset, or the prefix's processes outlived the X display they started on";

// A dialog box as the user saw it: its caption and its message text.
struct SeenDialog {
  std::wstring caption;
  std::wstring text;
};

// Message boxes and the shell's own error dialogs are dialog windows of this class.
[[nodiscard]] std::vector<HWND> DialogsOf(DWORD processId);
[[nodiscard]] SeenDialog Read(HWND dialog);
void PressOk(HWND dialog);

// How a program's run ended, and what it showed on the way.
struct SeenRun {
  std::optional<DWORD> exitCode;  // nullopt: still running at the time limit
  std::vector<SeenDialog> dialogs;
  // When the run reached its end: its first dialog, or its exit.
  std::chrono::steady_clock::time_point ended;
};

// Waits for `process` to end, reading and answering every dialog it shows on
// the way, as a user pressing OK would. `whileOpen` runs while each one is up.
[[nodiscard]] SeenRun AnswerDialogsUntilExit(const Process& process, std::chrono::milliseconds timeout,
                                             const std::function<void()>& whileOpen = {});
