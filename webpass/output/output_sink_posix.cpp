#include "output_sink.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace {

class DescriptorSink final : public OutputSink {
 public:
  // Whether the descriptor is open is settled now: a closed one would be
  // reused by the next file the process (or the Steam library) opens.
  explicit DescriptorSink(int descriptor) : descriptor_(fcntl(descriptor, F_GETFD) == -1 ? -1 : descriptor) {}

  [[nodiscard]] SinkWrite Write(std::span<const char> bytes) override {
    if (descriptor_ == -1) {
      return {SinkWrite::Status::NoHandle};
    }
    const ssize_t written = write(descriptor_, bytes.data(), bytes.size());
    if (written >= 0) {
      return {SinkWrite::Status::Written, static_cast<std::size_t>(written)};
    }
    // The seam carries errno where Windows has its error codes.
    const SystemCode error{static_cast<std::uint32_t>(errno)};
    switch (errno) {
      case EINTR:
        return {SinkWrite::Status::Interrupted, 0, error};
      case EBADF:
        return {SinkWrite::Status::NoHandle, 0, error};
      default:
        return {SinkWrite::Status::Failed, 0, error};
    }
  }

 private:
  int descriptor_;
};

}  // namespace

OutputSink& StandardOutput() {
  static DescriptorSink sink = [] {
    // A reader that went away must show up as EPIPE, not end the process.
    (void)signal(SIGPIPE, SIG_IGN);  // SIG_ERR only for a signal number that does not exist
    return DescriptorSink(STDOUT_FILENO);
  }();
  return sink;
}

OutputSink& StandardError() {
  static DescriptorSink sink(STDERR_FILENO);
  return sink;
}
