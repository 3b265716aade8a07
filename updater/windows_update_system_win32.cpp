/*
 * Forwards each step of the run to the log, the update file, the launcher calls or a system
 * function. State passes between steps through the members: the update opened by OpenUpdate is the
 * one later checked, moved and released, and its header hash feeds the launcher check.
 */
#include "windows_update_system.h"

#include <windows.h>

#include "desktop.h"
#include "last_system_code.h"
#include "process_termination.h"
#include "toolhelp_process_table.h"

// The name is ASCII.
bool WindowsUpdateSystem::OpenLog(const char* fileName, std::initializer_list<const wchar_t*> otherFiles) {
  // Widens char by char, which is exact only for ASCII.
  return log_.Open(std::wstring(fileName, fileName + std::char_traits<char>::length(fileName)), otherFiles);
}

void WindowsUpdateSystem::WriteLog(std::string_view line) { log_.Write(line); }

void WindowsUpdateSystem::CloseLog() { log_.Close(); }

std::chrono::steady_clock::time_point WindowsUpdateSystem::Now() { return std::chrono::steady_clock::now(); }

// Sleep takes an unsigned 32-bit count, so the duration must not be negative: -1 ms would become
// INFINITE.
void WindowsUpdateSystem::Pause(std::chrono::milliseconds duration) { Sleep(static_cast<DWORD>(duration.count())); }

bool WindowsUpdateSystem::Exists(const std::wstring& file) {
  if (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  const SystemCode error = LastSystemCode();
  // Only these two codes prove absence. Another error, such as access denied, counts as existing.
  return error != kErrorFileNotFound && error != kErrorPathNotFound;
}

StopReport WindowsUpdateSystem::StopProcessTrees(const std::wstring& imageName) {
  ToolhelpProcessTable table;
  // The leading :: is needed: without it the member of the same name would hide the free function.
  return ::StopProcessTrees(table, imageName);
}

UpdateFileStatus WindowsUpdateSystem::OpenUpdate(const std::wstring& file) { return update_.Open(file); }

UpdateFileStatus WindowsUpdateSystem::CheckUpdate() { return update_.Check(); }

MoveOutcome WindowsUpdateSystem::MoveUpdateOver(const std::wstring& target) { return update_.MoveOver(target); }

MarksNotRestored WindowsUpdateSystem::ReleaseUpdate() {
  // Closed first, so that the marks taken next include the outcome of closing.
  update_.Close();
  return update_.TakeMarksNotRestored();
}

LauncherIntegrity WindowsUpdateSystem::CheckLauncherIntegrity(const std::wstring& launcher) {
  return ::CheckLauncherIntegrity(launcherCalls_, launcher, update_.HeaderSha256());
}

bool WindowsUpdateSystem::IsCheckedLauncher(const std::wstring& launcher) {
  bool same = false;
  // With no executable held there is nothing to compare, so the answer is true. Otherwise a failed
  // comparison counts as a different file.
  return !launcherCalls_.Holds() || (launcherCalls_.IsAt(launcher, same) == kErrorSuccess && same);
}

SystemCode WindowsUpdateSystem::OpenWithShell(const std::wstring& file) { return ::OpenWithShell(file); }

void WindowsUpdateSystem::ShowError(const wchar_t* text) { ShowErrorMessage(text); }
