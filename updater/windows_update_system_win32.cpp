#include "windows_update_system.h"

#include <windows.h>

#include "desktop.h"
#include "process_termination.h"
#include "toolhelp_process_table.h"

bool WindowsUpdateSystem::OpenLog(const char* fileName) { return log_.Open(fileName); }

void WindowsUpdateSystem::WriteLog(std::string_view line) { log_.Write(line); }

void WindowsUpdateSystem::CloseLog() { log_.Close(); }

std::chrono::steady_clock::time_point WindowsUpdateSystem::Now() { return std::chrono::steady_clock::now(); }

void WindowsUpdateSystem::Pause(std::chrono::milliseconds duration) { Sleep(static_cast<DWORD>(duration.count())); }

void WindowsUpdateSystem::StopProcessTrees(const std::wstring& imageName) {
  ToolhelpProcessTable table;
  ::StopProcessTrees(table, imageName);
}

UpdateFileStatus WindowsUpdateSystem::OpenUpdate(const std::wstring& file) { return update_.Open(file); }

UpdateFileStatus WindowsUpdateSystem::CheckUpdate() { return update_.Check(); }

std::optional<std::uint32_t> WindowsUpdateSystem::MoveUpdateOver(const std::wstring& target) {
  return update_.MoveOver(target);
}

void WindowsUpdateSystem::ReleaseUpdate() { update_.Close(); }

std::optional<std::uint32_t> WindowsUpdateSystem::OpenWithShell(const std::wstring& file) {
  return ::OpenWithShell(file);
}

void WindowsUpdateSystem::ShowError(const wchar_t* text) { ShowErrorMessage(text); }
