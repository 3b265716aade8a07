#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "system_codes.h"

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
  SystemCode systemError = kErrorSuccess;
};

class OutputSink {
 public:
  virtual ~OutputSink() = default;
  [[nodiscard]] virtual SinkWrite Write(std::span<const char> bytes) = 0;
};

// The process's own streams. Getting them allocates nothing and cannot fail:
// a stream that is not there shows up as NoHandle at the first write.
OutputSink& StandardOutput();
OutputSink& StandardError();
