#pragma once

#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "system_codes.h"

// A piece of a log line: text, or a number (a count, an identifier, a
// system code) written in decimal. Implicit, so that a line reads as it is
// written.
class LogPiece {
 public:
  LogPiece(const char* text) : text_(text) {}
  LogPiece(std::string_view text) : text_(text) {}
  // Not copied: the text may be its own digits.
  LogPiece(std::uint64_t number) {
    text_ = std::string_view(digits_, std::to_chars(digits_, digits_ + sizeof digits_, number).ptr);
  }
  LogPiece(SystemCode code) : LogPiece(std::uint64_t{ValueOf(code)}) {}
  LogPiece(const LogPiece&) = delete;
  LogPiece& operator=(const LogPiece&) = delete;

  [[nodiscard]] std::string_view Text() const { return text_; }

 private:
  std::string_view text_;
  char digits_[20] = {};
};

// Built out of line: each line inlined where it is written would cost the
// program a kilobyte or more.
[[nodiscard]] std::string LogLine(std::initializer_list<LogPiece> pieces);
