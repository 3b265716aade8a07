#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "output_sink.h"

class OutputWriteError : public std::runtime_error {
 public:
  explicit OutputWriteError(SystemCode systemError);
  SystemCode SystemError() const { return systemError_; }

 private:
  SystemCode systemError_;
};

// Line-buffered text output: bytes collect in a 1024-byte buffer that goes out
// when it is full and at every LF. Nothing is translated. Without a valid
// handle every line is dropped; any other failure throws OutputWriteError.
class LineWriter {
 public:
  static constexpr std::size_t kBufferSize = 1024;

  explicit LineWriter(OutputSink& sink) : sink_(sink) {}
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  void WriteLine(std::string_view text);

 private:
  void Append(std::string_view bytes);
  void Flush();

  OutputSink& sink_;
  std::array<char, kBufferSize> buffer_{};
  std::size_t used_ = 0;
  bool discarding_ = false;
};
