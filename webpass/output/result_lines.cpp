/*
 * Turns ticket bytes, a Steam id or a record's address into text; the two Print functions pass
 * finished lines to the LineWriter.
 */
#include "result_lines.h"

#include <cstdint>

namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";

std::string FormatHex(std::uintptr_t value) {
  std::string digits;
  // Digits come lowest first, so each goes in front: 0x1f gives "f", then "1f". Testing after the
  // body makes zero "0", not empty.
  do {
    digits.insert(digits.begin(), kHexDigits[value & 0xfU]);
    value >>= 4U;
  } while (value != 0);
  return digits;
}

}  // namespace

std::string FormatTicketHex(std::span<const std::uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const std::uint8_t byte : bytes) {
    text.push_back(kHexDigits[byte >> 4U]);
    text.push_back(kHexDigits[byte & 0xfU]);
  }
  return text;
}

std::string SuccessLine(std::uint64_t steamId, std::string_view ticketHex) {
  // The id is quoted because JSON readers that hold numbers as doubles would round values above
  // 2^53.
  std::string line = R"({"ok":true,"steam_id":")";
  line += std::to_string(steamId);
  line += R"(","ticket":")";
  line += ticketHex;
  line += R"("})";
  return line;
}

std::string RawResponseLine(const void* address) {
  return "From raw: 0x" + FormatHex(reinterpret_cast<std::uintptr_t>(address));
}

void PrintResultLine(LineWriter& output, std::string_view text) { output.WriteLine(text); }

void PrintRawResponseLine(LineWriter& output, const void* address) { output.WriteLine(RawResponseLine(address)); }
