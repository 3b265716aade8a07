#pragma once

#include <span>
#include <string>

#include "output_sink.h"

// Takes every byte at once and keeps it, for tests that read back what was written.
class CollectingSink final : public OutputSink {
 public:
  SinkWrite Write(std::span<const char> bytes) override {
    text.append(bytes.data(), bytes.size());
    return {SinkWrite::Status::Written, bytes.size()};
  }
  std::string text;
};
