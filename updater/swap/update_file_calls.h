#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "file_facts.h"
#include "system_codes.h"

// The system calls the update file goes through, one per call, each giving
// kErrorSuccess or the system's code. The real ones hold at most one open file; a
// test's record the calls.
class UpdateFileCalls {
 public:
  virtual ~UpdateFileCalls() = default;

  // Opens `path` for reading, flushing, renaming and deleting, sharing only
  // reading: until Close, nobody else can write, truncate, delete or rename
  // it. A link is opened as itself where the system can open one so.
  [[nodiscard]] virtual SystemCode Open(const std::wstring& path) = 0;
  // On failure `attributes` holds all bits set, as Windows answers.
  [[nodiscard]] virtual SystemCode QueryAttributes(const std::wstring& path, std::uint32_t& attributes) = 0;
  [[nodiscard]] virtual SystemCode SetAttributes(const std::wstring& path, std::uint32_t attributes) = 0;
  // The file `path` is, a link itself rather than what it leads to.
  [[nodiscard]] virtual SystemCode QueryIdentityOf(const std::wstring& path, FileIdentity& identity) = 0;

  // The rest act on the open file, opened by `path`.
  [[nodiscard]] virtual SystemCode QueryFacts(const std::wstring& path, OpenFileFacts& facts) = 0;
  [[nodiscard]] virtual SystemCode SetOpenFileAttributes(std::uint32_t attributes) = 0;
  // Fills `buffer` with the next bytes.
  [[nodiscard]] virtual SystemCode Read(std::span<std::uint8_t> buffer) = 0;
  [[nodiscard]] virtual SystemCode Flush() = 0;
  // Renames it to `path`, relative to the working folder, replacing a file there.
  [[nodiscard]] virtual SystemCode Rename(const std::wstring& path) = 0;
  // Its name goes as it is closed; data other names reach stays.
  [[nodiscard]] virtual SystemCode Delete() = 0;
  virtual void Close() = 0;
};
