#pragma once

#include <cstdint>
#include <span>
#include <string>

// The system calls the update file goes through, one per call, each giving 0
// or the system's error code. The real ones hold at most one open file; a
// test's record the calls.
class UpdateFileCalls {
 public:
  virtual ~UpdateFileCalls() = default;

  // Opens `path` for reading, flushing and renaming, sharing only reading:
  // until Close, nobody else can write, truncate, delete or rename it.
  [[nodiscard]] virtual std::uint32_t Open(const std::wstring& path) = 0;
  [[nodiscard]] virtual std::uint32_t QueryAttributes(const std::wstring& path, std::uint32_t& attributes) = 0;
  [[nodiscard]] virtual std::uint32_t SetAttributes(const std::wstring& path, std::uint32_t attributes) = 0;

  // The rest act on the open file.
  [[nodiscard]] virtual std::uint32_t QuerySize(std::uint64_t& size) = 0;
  [[nodiscard]] virtual std::uint32_t SetOpenFileAttributes(std::uint32_t attributes) = 0;
  // Fills `buffer` with the next bytes.
  [[nodiscard]] virtual std::uint32_t Read(std::span<std::uint8_t> buffer) = 0;
  [[nodiscard]] virtual std::uint32_t Flush() = 0;
  // Renames it to `fileName` in its own folder, replacing a file there.
  [[nodiscard]] virtual std::uint32_t Rename(const std::wstring& fileName) = 0;
  virtual void Close() = 0;
};
