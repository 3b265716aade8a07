// UTF-8 from both widths wchar_t has: 16 bits on Windows, 32 on Linux.
#include "utf8_text.h"

#include <gtest/gtest.h>

#include "named_case.h"

namespace {

using test_support::PrintTo;

struct Utf16Case {
  const char* name;
  std::u16string text;
  std::string utf8;
};

// Surrogates that form no pair become U+FFFD (EF BF BD) one by one, and the letter after a lone
// high one is kept. A proper pair is joined: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
// 0x1F600, four bytes. The edges are the last and first characters on either side of a length
// change: 7F takes one byte, 80 and 7FF two, 800 three.
const Utf16Case kUtf16Cases[] = {
    {.name = "Ascii", .text = u"app.asar", .utf8 = "app.asar"},
    {.name = "TwoBytes", .text = u"Файл ё", .utf8 = "\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB \xD1\x91"},
    {.name = "ThreeBytes", .text = u"\u20AC\uFFFF", .utf8 = "\xE2\x82\xAC\xEF\xBF\xBF"},
    {.name = "EdgesOfEachLength", .text = u"\u007F\u0080\u07FF\u0800", .utf8 = "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80"},
    {.name = "SurrogatePair", .text = u"a\U0001F600z", .utf8 = "a\xF0\x9F\x98\x80z"},
    {.name = "LastCharacter", .text = u"\U0010FFFF", .utf8 = "\xF4\x8F\xBF\xBF"},
    {.name = "LoneHighSurrogateAtTheEnd", .text = {u'a', char16_t{0xD83D}}, .utf8 = "a\xEF\xBF\xBD"},
    {.name = "HighSurrogateBeforeALetter", .text = {char16_t{0xD83D}, u'z'}, .utf8 = "\xEF\xBF\xBDz"},
    {.name = "LowSurrogateFirst", .text = {char16_t{0xDE00}, char16_t{0xD83D}}, .utf8 = "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {.name = "Nul", .text = {u'a', u'\0', u'b'}, .utf8 = {'a', '\0', 'b'}},
};

class Utf16Text : public testing::TestWithParam<Utf16Case> {};

// The explicit view type fixes the width under test, whatever wchar_t is on the platform.
TEST_P(Utf16Text, AsUtf8) { EXPECT_EQ(Utf8Of(std::u16string_view(GetParam().text)), GetParam().utf8); }

INSTANTIATE_TEST_SUITE_P(Table, Utf16Text, testing::ValuesIn(kUtf16Cases), testing::PrintToStringParamName());

struct Utf32Case {
  const char* name;
  std::u32string text;
  std::string utf8;
};

// One unit is one character here, so surrogates are never joined: each becomes U+FFFD, as does a
// value above 0x10FFFF. 0xFFFFFFFF is what -1 in a signed 32-bit wchar_t turns into.
const Utf32Case kUtf32Cases[] = {
    {.name = "Ascii", .text = U"app.asar", .utf8 = "app.asar"},
    {.name = "TwoBytes", .text = U"Файл ё", .utf8 = "\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB \xD1\x91"},
    {.name = "ThreeBytes", .text = U"\u20AC\uFFFF", .utf8 = "\xE2\x82\xAC\xEF\xBF\xBF"},
    {.name = "FourBytes", .text = U"\U00010000\U0010FFFF", .utf8 = "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
    {.name = "Surrogate", .text = {U'a', char32_t{0xD800}, U'z'}, .utf8 = "a\xEF\xBF\xBDz"},
    {.name = "PastTheLastCharacter", .text = {char32_t{0x110000}}, .utf8 = "\xEF\xBF\xBD"},
    {.name = "NegativeAsAWideCharacter", .text = {char32_t{0xFFFFFFFF}}, .utf8 = "\xEF\xBF\xBD"},
};

class Utf32Text : public testing::TestWithParam<Utf32Case> {};

TEST_P(Utf32Text, AsUtf8) { EXPECT_EQ(Utf8Of(std::u32string_view(GetParam().text)), GetParam().utf8); }

INSTANTIATE_TEST_SUITE_P(Table, Utf32Text, testing::ValuesIn(kUtf32Cases), testing::PrintToStringParamName());

// Whatever its width here, wchar_t text reads as the characters it holds.
TEST(WideText, AsUtf8) {
  EXPECT_EQ(Utf8Of(std::wstring_view(L"Не удалось заменить app.asar")),
            "\xD0\x9D\xD0\xB5 \xD1\x83\xD0\xB4\xD0\xB0\xD0\xBB\xD0\xBE\xD1\x81\xD1\x8C "
            "\xD0\xB7\xD0\xB0\xD0\xBC\xD0\xB5\xD0\xBD\xD0\xB8\xD1\x82\xD1\x8C app.asar");
  // This literal holds three units where wchar_t has 16 bits and two where it has 32; both must
  // give the same five bytes.
  EXPECT_EQ(Utf8Of(std::wstring_view(L"a\U0001F600")), "a\xF0\x9F\x98\x80");
}

}  // namespace
