#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

// One attempt to hand bytes to the operating system.
struct SinkWrite {
  enum class Status {
    Written,      // `count` bytes went out, possibly fewer than offered
    Interrupted,  // nothing went out; try again
    NoHandle,     // the process has no valid handle to write to
    Failed,       // the handle is there but refuses the bytes (e.g. the reader is gone)
  };
  Status status;
  std::size_t count = 0;
  std::uint32_t systemError = 0;
};

class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual SinkWrite Write(std::span<const char> bytes) = 0;
};

std::unique_ptr<OutputSink> OpenStandardOutput();
std::unique_ptr<OutputSink> OpenStandardError();
