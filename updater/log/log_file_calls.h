#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "file_facts.h"
#include "system_codes.h"

// The system calls behind the log, one per call, each giving kErrorSuccess or
// the system's code. The real ones hold at most one open file; a test's
// record the calls.
class LogFileCalls {
 public:
  virtual ~LogFileCalls() = default;

  // Opens for writing and deleting, without sharing, the file `name` leads
  // to, or the link itself where the system can open one so; changes nothing.
  [[nodiscard]] virtual SystemCode OpenExisting(const std::wstring& name) = 0;
  // Creates a file at `name`, without sharing; fails when the name is taken.
  [[nodiscard]] virtual SystemCode CreateNew(const std::wstring& name) = 0;
  // The file `name` is, a link itself rather than what it leads to.
  [[nodiscard]] virtual SystemCode QueryIdentityOf(const std::wstring& name, FileIdentity& identity) = 0;

  // The rest act on the open file, opened by `name`.
  [[nodiscard]] virtual SystemCode QueryFacts(const std::wstring& name, OpenFileFacts& facts) = 0;
  // Its name goes as it is closed; data other names reach stays.
  [[nodiscard]] virtual SystemCode Delete() = 0;
  // Cuts it to nothing.
  [[nodiscard]] virtual SystemCode Truncate() = 0;
  // Hands `bytes` to the system, all of them.
  [[nodiscard]] virtual SystemCode Write(std::string_view bytes) = 0;
  virtual void Close() = 0;
};
