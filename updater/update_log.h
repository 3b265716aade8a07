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
  explicit UpdateLog(const char* fileName);

  [[nodiscard]] bool IsOpen() const { return file_ != nullptr; }
  void Write(std::string_view line);
  void WriteFlushed(std::string_view line);
  // Puts everything on disk; later writes are dropped.
  void Close();

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, FileCloser> file_;
};
