#pragma once

#include <cstdio>
#include <memory>
#include <string_view>

// The run log "updater.log": plain text, one event per line, CR LF on disk.
// Failures to write it are ignored.
class UpdateLog {
 public:
  // Truncates the file. Nobody else may open it while this run writes it, so a
  // second updater started meanwhile fails here.
  [[nodiscard]] bool Open(const char* fileName);
  // Handed to the system at once: a run ended by a console close or a kill
  // still leaves every line written so far.
  void Write(std::string_view line);
  // Later writes are dropped.
  void Close();

 private:
  struct FileCloser {
    // Every line was flushed as it was written: closing has nothing left to report.
    void operator()(std::FILE* file) const { (void)std::fclose(file); }
  };
  std::unique_ptr<std::FILE, FileCloser> file_;
};
