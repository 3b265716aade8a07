#pragma once

#include <string>
#include <string_view>

// Two lowercase hexadecimal digits per byte, in order: how the tests and the
// stand-ins write bytes that must be compared exactly.
inline std::string HexOf(std::string_view bytes) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    hex += kDigits[byte >> 4U];
    hex += kDigits[byte & 0xfU];
  }
  return hex;
}
