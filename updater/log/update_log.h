#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "log_file_calls.h"

// The run log "updater.log": plain text, one event per line, CR LF on disk.
// Failures to write it are ignored.
class UpdateLog {
 public:
  explicit UpdateLog(LogFileCalls& calls) : calls_(calls) {}
  ~UpdateLog() { Close(); }
  UpdateLog(const UpdateLog&) = delete;
  UpdateLog& operator=(const UpdateLog&) = delete;

  // Starts the log empty, in a file that is the log's alone: at its own name
  // in the working folder, with no other name, and none of `otherFiles`.
  // Nobody else may open it while this run writes it, so a second updater
  // started meanwhile fails here and leaves it as it is.
  [[nodiscard]] bool Open(const std::wstring& fileName, std::initializer_list<const wchar_t*> otherFiles);
  // Handed to the system at once: a run ended by a console close or a kill
  // still leaves every line written so far.
  void Write(std::string_view line);
  // Later writes are dropped.
  void Close();

 private:
  enum class Fit { ItsOwn, NameShared, NotItsOwn };

  [[nodiscard]] Fit Judge(const std::wstring& fileName, std::initializer_list<const wchar_t*> otherFiles);
  [[nodiscard]] bool Create(const std::wstring& fileName, std::initializer_list<const wchar_t*> otherFiles);

  LogFileCalls& calls_;
  bool open_ = false;
};
