#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// A transcript of calls as UTF-8 text, one call a line, each written as its
// C++ literal is (a backslash doubled, a line end as \n), so that a failed
// comparison shows the two transcripts line by line with their difference,
// rather than as escaped code points on one line. No two transcripts give
// the same text: every backslash starts an escape.
namespace test_support {

inline void AppendUtf8(std::string& text, char32_t c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | c >> 6);
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | c >> 12);
    text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | c >> 18);
    text += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

constexpr bool IsSurrogate(char32_t c) { return c >= 0xD800 && c < 0xE000; }
constexpr bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c < 0xDC00; }
constexpr bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c < 0xE000; }

inline void AppendCall(std::string& text, std::wstring_view call) {
  for (std::size_t i = 0; i < call.size(); ++i) {
    auto c = static_cast<char32_t>(call[i]);
    // UTF-16 where wchar_t is 16 bits (Windows), UTF-32 elsewhere.
    if (IsHighSurrogate(c) && i + 1 < call.size() && IsLowSurrogate(static_cast<char32_t>(call[i + 1]))) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(call[++i]) - 0xDC00);
    }
    if (c == U'\\') {
      text += "\\\\";
    } else if (c == U'\n') {
      text += "\\n";
    } else if (c == U'\r') {
      text += "\\r";
    } else if (c == U'\t') {
      text += "\\t";
    } else if (c < 0x20 || c == 0x7F || IsSurrogate(c) || c > 0x10FFFF) {
      char escape[16];
      std::snprintf(escape, sizeof escape, "\\u{%X}", static_cast<unsigned>(c));
      text += escape;
    } else {
      AppendUtf8(text, c);
    }
  }
}

}  // namespace test_support

[[nodiscard]] inline std::string TranscriptText(const std::vector<std::wstring>& calls) {
  std::string text;
  for (const std::wstring& call : calls) {
    test_support::AppendCall(text, call);
    text += '\n';
  }
  return text;
}
