/*
 * Backs the archive tests with a reader that hands out a view's bytes in order and records how far
 * and in what sizes it was read; the bytes must outlive it.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "archive_check.h"
#include "system_codes.h"

// Serves an archive from memory, and fails as a disk would on a read past its end.
class MemoryArchiveReader final : public ArchiveReader {
 public:
  explicit MemoryArchiveReader(std::string_view bytes) : bytes_(bytes) {}

  std::uint64_t Size() const override { return bytes_.size(); }

  SystemCode Read(std::span<std::uint8_t> buffer) override {
    largestRead_ = std::max(largestRead_, buffer.size());
    // The subtraction cannot wrap, since position_ never passes the size. A refused read moves
    // nothing, but largestRead_ has already counted it.
    if (buffer.size() > bytes_.size() - position_) return kErrorHandleEof;
    std::memcpy(buffer.data(), bytes_.data() + position_, buffer.size());
    position_ += buffer.size();
    return kErrorSuccess;
  }

  [[nodiscard]] std::size_t Position() const { return position_; }
  [[nodiscard]] std::size_t LargestRead() const { return largestRead_; }

 private:
  std::string_view bytes_;
  std::size_t position_ = 0;
  std::size_t largestRead_ = 0;
};
