#include <share.h>

#include "update_log.h"

// fopen_s would share the file with other writers; _SH_DENYRW denies them.
// Text mode stores each "\n" as CR LF.
UpdateLog::UpdateLog(const char* fileName) : file_(_fsopen(fileName, "w", _SH_DENYRW)) {}

void UpdateLog::Write(std::string_view line) {
  if (file_) std::fwrite(line.data(), 1, line.size(), file_.get());
}

void UpdateLog::WriteFlushed(std::string_view line) {
  Write(line);
  if (file_) std::fflush(file_.get());
}

void UpdateLog::Close() { file_.reset(); }
