#pragma once

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "launcher_integrity.h"
#include "process_termination.h"
#include "update_file.h"

// Everything an update run does to the machine: the run's sequence is
// written against this, so it is tested without Windows; the real one calls
// the system, a test's records the calls.
class UpdateSystem {
 public:
  virtual ~UpdateSystem() = default;

  // Creates the log afresh, in a file of its own that is none of
  // `otherFiles`, and holds it so that nobody else can open it.
  [[nodiscard]] virtual bool OpenLog(const char* fileName, std::initializer_list<const wchar_t*> otherFiles) = 0;
  // Each line is on disk when this returns: a run ended by a console close or
  // a kill still leaves its log complete so far.
  virtual void WriteLog(std::string_view line) = 0;
  virtual void CloseLog() = 0;

  [[nodiscard]] virtual std::chrono::steady_clock::time_point Now() = 0;
  virtual void Pause(std::chrono::milliseconds duration) = 0;
  // Whether anything is at `file`; true when that cannot be told.
  [[nodiscard]] virtual bool Exists(const std::wstring& file) = 0;
  [[nodiscard]] virtual StopReport StopProcessTrees(const std::wstring& imageName) = 0;

  // Opens the update and holds it, so that nobody else can change it, until
  // it is renamed or released; Usable means only "worth checking".
  [[nodiscard]] virtual UpdateFileStatus OpenUpdate(const std::wstring& file) = 0;
  // Checks the bytes of the update held open.
  [[nodiscard]] virtual UpdateFileStatus CheckUpdate() = 0;
  // One attempt to move the update held open over `target`; anything but
  // Moved leaves `target` as it was.
  [[nodiscard]] virtual MoveOutcome MoveUpdateOver(const std::wstring& target) = 0;
  // Lets the update go as it was found, unless it was moved; the read-only
  // marks that could not be given back.
  [[nodiscard]] virtual MarksNotRestored ReleaseUpdate() = 0;
  // Whether the launcher's executable at `launcher` would start from the
  // update held open, once its check found it Usable. The executable read is
  // held until the run ends.
  [[nodiscard]] virtual LauncherIntegrity CheckLauncherIntegrity(const std::wstring& launcher) = 0;
  // Whether `launcher` still leads to the executable last checked; true when
  // none was read (not there, or the check not made).
  [[nodiscard]] virtual bool IsCheckedLauncher(const std::wstring& launcher) = 0;

  // Starts `file` through the shell; kErrorSuccess, or the system's code.
  [[nodiscard]] virtual SystemCode OpenWithShell(const std::wstring& file) = 0;
  // A modal error box with the caption "Ошибка".
  virtual void ShowError(const wchar_t* text) = 0;
};
