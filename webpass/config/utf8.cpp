/*
 * Walks the text one sequence at a time: the lead byte sets how many bytes follow and the range of
 * the first of them. Empty text is valid.
 */
#include "utf8.h"

#include <cstddef>

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    // The bounds of the first continuation byte rule out overlong forms
    // (E0, F0), surrogates (ED) and code points past U+10FFFF (F4).
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
      extra = 0;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      low = lead == 0xE0 ? 0xA0 : 0x80;
      // ED A0 80 would encode the surrogate U+D800; A0 is above 9F, so it is refused.
      high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      low = lead == 0xF0 ? 0x90 : 0x80;
      high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
      // Stray continuation bytes (80 to BF), C0, C1 and F5 upwards cannot start a sequence.
      return false;
    }
    // The loop condition keeps i below the size, so this subtraction cannot wrap.
    if (text.size() - i - 1 < extra) {
      return false;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      const unsigned char min = k == 1 ? low : 0x80;
      const unsigned char max = k == 1 ? high : 0xBF;
      if (next < min || next > max) {
        return false;
      }
    }
    i += extra + 1;
  }
  return true;
}
