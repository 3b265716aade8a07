#pragma once

#include <array>
#include <cstdint>

// Which file a name or a handle leads to: the same volume and file id is the
// same file, whatever names reach it.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::array<std::uint8_t, 16> file{};

  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// What the handle of an open file reports of it.
struct OpenFileFacts {
  std::uint32_t attributes = 0;
  std::uint32_t links = 0;  // names that reach its data
  std::uint64_t size = 0;
  // Any write, cut or attribute change moves the change time. Under Wine it
  // is the Linux ctime, which no program can set back.
  std::int64_t changeTime = 0;
  std::int64_t lastWriteTime = 0;
  FileIdentity identity;
  // It lies at the name it was opened by: no link (Wine follows Linux ones
  // whatever the flags) led it elsewhere.
  bool atItsName = false;

  friend bool operator==(const OpenFileFacts&, const OpenFileFacts&) = default;
};
