// Transcripts as text: what a failed comparison shows, and that no two
// transcripts look the same.
#include "transcript_text.h"

#include <gtest/gtest.h>

#include "named_case.h"

namespace {

using test_support::PrintTo;

struct TextCase {
  const char* name;
  std::vector<std::wstring> calls;
  std::string text;
};

// A line feed ends each call, so whatever could look like one inside a call is escaped: a real
// line feed becomes a backslash and an n, while a backslash already standing before an n is
// doubled. No calls give empty text, but one empty call gives a single line end.
const TextCase kCases[] = {
    {"NoCalls", {}, ""},
    {"AnEmptyCall", {L""}, "\n"},
    {"APathAndALogLineAsTheSourceWritesThem",
     {L"check launcher ..\\ZARVEN_LAUNCHER.exe", L"log Done\r\n"},
     "check launcher ..\\\\ZARVEN_LAUNCHER.exe\nlog Done\\r\\n\n"},
    {"ABackslashBeforeAnNIsNotALineEnd", {L"a\\n"}, "a\\\\n\n"},
    {"CyrillicAsUtf8",
     {L"box Не удалось"},
     "box \xD0\x9D\xD0\xB5 \xD1\x83\xD0\xB4\xD0\xB0\xD0\xBB\xD0\xBE\xD1\x81\xD1\x8C\n"},
    {"ACharacterBeyondSixteenBits", {L"\U0001F600"}, "\xF0\x9F\x98\x80\n"},
    {"ALoneSurrogateAndAControlCharacterEscaped",
     {std::wstring{L'a', static_cast<wchar_t>(0xD800), L'\x01'}},
     "a\\u{D800}\\u{1}\n"},
};

class TranscriptTextTest : public testing::TestWithParam<TextCase> {};

// Compares the whole text, so a missing last line end fails too.
TEST_P(TranscriptTextTest, ShowsEachCallOnALineOfItsOwn) {
  EXPECT_EQ(TranscriptText(GetParam().calls), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, TranscriptTextTest, testing::ValuesIn(kCases), testing::PrintToStringParamName());

}  // namespace
