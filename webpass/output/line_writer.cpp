/*
 * Collects text in a fixed buffer and pushes it to the sink, repeating partial and interrupted
 * writes until all is out.
 */
#include "line_writer.h"

#include <algorithm>
#include <string>

OutputWriteError::OutputWriteError(SystemCode systemError)
    : std::runtime_error("cannot write standard output (system error " + std::to_string(ValueOf(systemError)) + ")"),
      systemError_(systemError) {}

void LineWriter::WriteLine(std::string_view text) {
  Append(text);
  Append("\n");
  Flush();
}

void LineWriter::Append(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t room = buffer_.size() - used_;
    const std::size_t taken = std::min(room, bytes.size());
    std::copy_n(bytes.data(), taken, buffer_.data() + used_);
    used_ += taken;
    bytes.remove_prefix(taken);
    // Flushing as soon as the buffer is full keeps room above 0 for the next pass. From an empty
    // buffer, 1500 bytes send 1024 and leave 476.
    if (used_ == buffer_.size()) {
      Flush();
    }
  }
}

void LineWriter::Flush() {
  std::span<const char> pending(buffer_.data(), used_);
  // Reset before writing, while pending still views the bytes, so after a throw they are not sent
  // again.
  used_ = 0;
  while (!pending.empty() && !discarding_) {
    const SinkWrite result = sink_.Write(pending);
    switch (result.status) {
      case SinkWrite::Status::Written:
        // A write that makes no progress would otherwise repeat for ever.
        if (result.count == 0 || result.count > pending.size()) {
          throw OutputWriteError(result.systemError);
        }
        pending = pending.subspan(result.count);
        break;
      case SinkWrite::Status::Interrupted:
        break;
      case SinkWrite::Status::NoHandle:
        // Never cleared again, so later flushes just empty the buffer without calling the sink.
        discarding_ = true;
        break;
      case SinkWrite::Status::Failed:
        throw OutputWriteError(result.systemError);
    }
  }
}
