#include "desktop.h"

#include <shellapi.h>

#include <cstdint>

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
  if (ShellExecuteExW(&info)) return kErrorSuccess;
  if (const SystemCode error = LastSystemCode(); error != kErrorSuccess) return error;
  // Wine's shell shows a box of its own and leaves no last error; its answer
  // (SE_ERR_FNF and the like, the system's codes where they have one) says
  // why. A failure is never logged as a success's code.
  const auto answer = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(info.hInstApp));
  return answer != 0 ? SystemCode{answer} : kErrorGenFailure;
}
