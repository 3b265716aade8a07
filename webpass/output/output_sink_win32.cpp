#include "output_sink.h"

#include <windows.h>

#include <algorithm>
#include <climits>

namespace {

class HandleSink final : public OutputSink {
 public:
  explicit HandleSink(DWORD standardHandle) : handle_(GetStdHandle(standardHandle)) {}

  [[nodiscard]] SinkWrite Write(std::span<const char> bytes) override {
    // A process started without a standard handle sees NULL here, not
    // INVALID_HANDLE_VALUE; both mean there is nothing to write to.
    if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) {
      return {SinkWrite::Status::NoHandle};
    }
    const DWORD offered = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), INT_MAX));
    DWORD written = 0;
    if (WriteFile(handle_, bytes.data(), offered, &written, nullptr)) {
      return {SinkWrite::Status::Written, written};
    }
    const SystemCode error{GetLastError()};
    if (error == kErrorInvalidHandle) {
      return {SinkWrite::Status::NoHandle, 0, error};
    }
    return {SinkWrite::Status::Failed, 0, error};
  }

 private:
  HANDLE handle_;  // borrowed from the process; never closed here
};

}  // namespace

OutputSink& StandardOutput() {
  static HandleSink sink(STD_OUTPUT_HANDLE);
  return sink;
}

OutputSink& StandardError() {
  static HandleSink sink(STD_ERROR_HANDLE);
  return sink;
}
