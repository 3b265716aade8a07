/*
 * Watches another process from outside and answers its dialog windows by polling.
 * AnswerDialogsUntilExit alternates a short wait on the process with a search of the top-level
 * windows, and passes each new dialog to Read, then PressOk. The enumeration callbacks write
 * through an LPARAM into the caller's local, which outlives them because both enumerations return
 * only when done.
 */
#include "dialogs.h"

#include <algorithm>

bool DisplayAvailable() {
  // Probed once, on the first call; later calls repeat that answer.
  static const bool available = [] {
    HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (probe) DestroyWindow(probe);
    return probe != nullptr;
  }();
  return available;
}

namespace {

std::wstring TextOf(HWND window) {
  // Room for the terminating null: a two-letter text asks for 3 characters and is cut back to the
  // 2 copied.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64]{};
  return {name, static_cast<std::size_t>(GetClassNameW(window, name, 64))};
}

struct DialogSearch {
  DWORD processId;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectDialog(HWND window, LPARAM search) {
  auto& dialogSearch = *reinterpret_cast<DialogSearch*>(search);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == dialogSearch.processId && IsWindowVisible(window) && ClassOf(window) == L"#32770") {
    dialogSearch.found.push_back(window);
  }
  return TRUE;
}

// The message is the one non-empty "Static" child; the icon is an empty one.
BOOL CALLBACK FindMessageText(HWND child, LPARAM text) {
  if (ClassOf(child) != L"Static") return TRUE;
  *reinterpret_cast<std::wstring*>(text) = TextOf(child);
  // TRUE moves on past an empty child; the first non-empty text ends the search.
  return reinterpret_cast<std::wstring*>(text)->empty();
}

}  // namespace

std::vector<HWND> DialogsOf(DWORD processId) {
  DialogSearch search{processId, {}};
  EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

SeenDialog Read(HWND dialog) {
  SeenDialog seen{TextOf(dialog), {}};
  EnumChildWindows(dialog, FindMessageText, reinterpret_cast<LPARAM>(&seen.text));
  return seen;
}

// Posted, not sent, so a busy dialog cannot block the caller.
void PressOk(HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDOK, 0); }

SeenRun AnswerDialogsUntilExit(const Process& process, std::chrono::milliseconds timeout,
                               const std::function<void()>& whileOpen) {
  SeenRun outcome;
  std::vector<HWND> answered;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    // This wait also paces the polling.
    if (WaitForSingleObject(process.Get(), 20) == WAIT_OBJECT_0) {
      if (outcome.dialogs.empty()) outcome.ended = std::chrono::steady_clock::now();
      outcome.exitCode = process.WaitForExit(std::chrono::milliseconds(0));
      return outcome;
    }
    for (HWND dialog : DialogsOf(process.Id())) {
      // A dialog just answered may still be listed on the next pass.
      if (std::find(answered.begin(), answered.end(), dialog) != answered.end()) continue;
      if (outcome.dialogs.empty()) outcome.ended = std::chrono::steady_clock::now();
      outcome.dialogs.push_back(Read(dialog));
      if (whileOpen) whileOpen();
      PressOk(dialog);
      answered.push_back(dialog);
    }
  }
  // Out of time: exitCode stays empty, and dialogs seen so far are kept.
  return outcome;
}
