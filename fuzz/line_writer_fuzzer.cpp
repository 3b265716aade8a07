// Drives the result-line writer through random lines and a sink that takes
// random shares of each write, gets interrupted, loses its handle or fails.
// Whatever happens, the bytes that reach the sink must be the lines in order,
// whole lines must be out after each WriteLine, and a failure must surface.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "line_writer.h"

namespace {

// Reads the fuzzer's bytes as a stream of decisions; zeros once exhausted.
class Decisions {
 public:
  Decisions(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Next() { return position_ < size_ ? data_[position_++] : 0; }
  bool Exhausted() const { return position_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

class ScriptedSink final : public OutputSink {
 public:
  explicit ScriptedSink(Decisions& decisions) : decisions_(decisions) {}

  SinkWrite Write(std::span<const char> bytes) override {
    if (bytes.empty() || bytes.size() > LineWriter::kBufferSize) std::abort();
    if (handleGone) std::abort();  // a writer without a handle must stop writing
    // Once the script runs out the sink takes everything, so every run ends.
    const std::uint8_t decision = decisions_.Exhausted() ? 2 : decisions_.Next();
    switch (decision % 16) {
      case 0:
        return {SinkWrite::Status::Interrupted};
      case 1:
        if (decision >= 128) {
          failed = true;
          return {SinkWrite::Status::Failed, 0, kErrorNoData};
        }
        handleGone = true;
        return {SinkWrite::Status::NoHandle};
      default: {
        const std::size_t count = 1 + decisions_.Next() % bytes.size();
        received.append(bytes.data(), count);
        return {SinkWrite::Status::Written, count};
      }
    }
  }

  std::string received;
  bool failed = false;
  bool handleGone = false;

 private:
  Decisions& decisions_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Decisions decisions(data, size);
  ScriptedSink sink(decisions);
  LineWriter writer(sink);
  std::string expected;

  for (int line = 0; line < 8 && !decisions.Exhausted(); ++line) {
    // Up to ~4 KiB, so that lines longer than the buffer come up.
    const std::size_t length = std::size_t{decisions.Next()} * 16 + decisions.Next() % 16;
    const std::string text(length, static_cast<char>('a' + line));
    try {
      writer.WriteLine(text);
    } catch (const OutputWriteError&) {
      if (!sink.failed) std::abort();
      return 0;
    }
    if (sink.failed) std::abort();  // a failure went unreported
    expected += text + "\n";
    if (sink.handleGone) {
      if (expected.compare(0, sink.received.size(), sink.received) != 0) std::abort();
    } else if (sink.received != expected) {
      std::abort();
    }
  }
  return 0;
}
