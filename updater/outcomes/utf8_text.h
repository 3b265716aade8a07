#pragma once

#include <string>
#include <string_view>

// UTF-8 from UTF-16 or UTF-32 text. A code unit that is no character (a lone
// surrogate, a value past U+10FFFF) becomes U+FFFD.
[[nodiscard]] std::string Utf8Of(std::u16string_view text);
[[nodiscard]] std::string Utf8Of(std::u32string_view text);
// wchar_t is UTF-16 on Windows and UTF-32 on Linux.
[[nodiscard]] std::string Utf8Of(std::wstring_view text);
