#include "desktop.h"

#include <shellapi.h>

#include "last_system_code.h"

void ShowErrorMessage(const wchar_t* text) { MessageBoxW(nullptr, text, L"Ошибка", MB_ICONERROR | MB_OK); }

SystemCode OpenWithShell(const std::wstring& file) {
  // The launcher is a plain .exe, which the shell starts through CreateProcess
  // before this returns: no COM is needed for that, and SEE_MASK_NOASYNC only
  // matters for handlers that finish their work on another thread.
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = 0;
  info.hwnd = nullptr;
  info.lpVerb = L"open";
  info.lpFile = file.c_str();
  info.lpParameters = nullptr;
  info.lpDirectory = nullptr;
  info.nShow = SW_SHOWNORMAL;
  return ShellExecuteExW(&info) ? kErrorSuccess : LastSystemCode();
}
