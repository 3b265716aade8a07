#include "standin_trace.h"

#include "standin_platform.h"

Trace::~Trace() {
  if (file_ != nullptr) std::fclose(file_);
}

void Trace::Line(std::string_view function, const std::string& arguments) {
  if (!opened_) {
    // Opened on first use: by then the test's environment is certainly in place.
    file_ = OpenFileNamedBy("STEAM_STANDIN_TRACE");
    opened_ = true;
  }
  if (file_ == nullptr) return;
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - loaded_).count();
  std::fprintf(file_, "%lld %.*s%s%s\n", static_cast<long long>(ms), static_cast<int>(function.size()), function.data(),
               arguments.empty() ? "" : " ", arguments.c_str());
  // Flushed line by line, so that a killed process leaves its trace behind.
  std::fflush(file_);
}
