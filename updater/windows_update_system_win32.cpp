#include "windows_update_system.h"

#include <windows.h>

#include "desktop.h"
#include "durable_rename.h"
#include "toolhelp_process_table.h"

bool WindowsUpdateSystem::OpenLog(const char* fileName) { return log_.Open(fileName); }

void WindowsUpdateSystem::WriteLog(std::string_view line) { log_.Write(line); }

void WindowsUpdateSystem::CloseLog() { log_.Close(); }

void WindowsUpdateSystem::Pause(std::chrono::milliseconds duration) { Sleep(static_cast<DWORD>(duration.count())); }

void WindowsUpdateSystem::StopProcessTrees(const std::wstring& imageName) {
  ToolhelpProcessTable table;
  ::StopProcessTrees(table, imageName);
}

UpdateFileState WindowsUpdateSystem::InspectUpdate(const std::wstring& file) { return InspectUpdateFile(file); }

std::optional<std::uint32_t> WindowsUpdateSystem::Replace(const std::wstring& source, const std::wstring& target) {
  return RenameDurably(source, target);
}

std::optional<std::uint32_t> WindowsUpdateSystem::OpenWithShell(const std::wstring& file) {
  return ::OpenWithShell(file);
}

void WindowsUpdateSystem::ShowError(const wchar_t* text) { ShowErrorMessage(text); }
