#include "desktop.h"

#include <shellapi.h>

void ShowErrorMessage(const wchar_t* text) { MessageBoxW(nullptr, text, L"Ошибка", MB_ICONERROR | MB_OK); }

std::optional<DWORD> OpenWithShell(const std::filesystem::path& file) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = 0;
  info.hwnd = nullptr;
  info.lpVerb = L"open";
  info.lpFile = file.c_str();
  info.lpParameters = nullptr;
  info.lpDirectory = nullptr;
  info.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExW(&info)) return std::nullopt;
  return GetLastError();
}
