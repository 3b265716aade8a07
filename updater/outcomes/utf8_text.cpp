#include "utf8_text.h"

#include <cstdint>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void Append(std::string& text, char32_t character) {
  if (IsHighSurrogate(character) || IsLowSurrogate(character) || character > 0x10FFFF) character = kReplacement;
  const auto byte = [](char32_t value) { return static_cast<char>(static_cast<std::uint8_t>(value)); };
  if (character < 0x80) {
    text += byte(character);
  } else if (character < 0x800) {
    text += byte(0xC0 | (character >> 6));
    text += byte(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    text += byte(0xE0 | (character >> 12));
    text += byte(0x80 | ((character >> 6) & 0x3F));
    text += byte(0x80 | (character & 0x3F));
  } else {
    text += byte(0xF0 | (character >> 18));
    text += byte(0x80 | ((character >> 12) & 0x3F));
    text += byte(0x80 | ((character >> 6) & 0x3F));
    text += byte(0x80 | (character & 0x3F));
  }
}

// A negative 32-bit wchar_t reads as a value past U+10FFFF.
template <typename Unit>
std::string Utf8OfUnits(std::basic_string_view<Unit> text) {
  std::string utf8;
  for (std::size_t index = 0; index < text.size(); ++index) {
    const auto unit = static_cast<char32_t>(text[index]);
    if constexpr (sizeof(Unit) == 2) {
      if (IsHighSurrogate(unit) && index + 1 < text.size() && IsLowSurrogate(static_cast<char32_t>(text[index + 1]))) {
        const auto low = static_cast<char32_t>(text[++index]);
        Append(utf8, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        continue;
      }
    }
    Append(utf8, unit);
  }
  return utf8;
}

}  // namespace

std::string Utf8Of(std::u16string_view text) { return Utf8OfUnits(text); }
std::string Utf8Of(std::u32string_view text) { return Utf8OfUnits(text); }
std::string Utf8Of(std::wstring_view text) { return Utf8OfUnits(text); }
