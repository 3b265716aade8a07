#include "update_log.h"

#include <share.h>

// Microsoft documents files opened with fopen_s as not shared, but Wine's
// fopen_s lets a second writer in; _SH_DENYRW says it on both.
// Text mode stores each "\n" as CR LF.
bool UpdateLog::Open(const char* fileName) {
  file_.reset(_fsopen(fileName, "w", _SH_DENYRW));
  return file_ != nullptr;
}

void UpdateLog::Write(std::string_view line) {
  if (!file_) return;
  // The log is for people reading it later, not a step of the update: a line
  // that cannot be written does not stop the run.
  (void)std::fwrite(line.data(), 1, line.size(), file_.get());
  (void)std::fflush(file_.get());
}

void UpdateLog::Close() { file_.reset(); }
