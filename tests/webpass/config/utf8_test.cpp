// The UTF-8 check that decides, on POSIX, whether an environment value is text.
#include "utf8.h"

#include <gtest/gtest.h>

#include <string_view>

#include "hex_text.h"
#include "named_case.h"

namespace {

using test_support::PrintTo;

// A view built from a plain literal ends at the first NUL, so a case with a zero byte inside would
// need an explicit length.
struct Utf8Case {
  const char* name;
  std::string_view bytes;
  bool valid;
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

// Failures show the bytes in hexadecimal, since malformed text may not be printable.
TEST_P(Utf8Test, AcceptsOnlyWellFormedText) {
  EXPECT_EQ(IsValidUtf8(GetParam().bytes), GetParam().valid) << "bytes: " << HexOf(GetParam().bytes);
}

// Besides ordinary text, these are the edges of each encoded length: C2 80 is U+0080 and DF BF is
// U+07FF, E0 A0 80 is U+0800 and EF BF BF is U+FFFF, F0 90 80 80 is U+10000 and F4 8F BF BF is
// U+10FFFF. ED 9F BF (U+D7FF) and EE 80 80 (U+E000) enclose the surrogate gap.
INSTANTIATE_TEST_SUITE_P(
    Valid, Utf8Test,
    ::testing::Values(
        Utf8Case{.name = "Empty", .bytes = "", .valid = true},
        Utf8Case{.name = "Ascii", .bytes = "zarven-auth", .valid = true},
        Utf8Case{.name = "Latin", .bytes = "caf\xC3\xA9 na\xC3\xAFve", .valid = true},
        Utf8Case{.name = "Cyrillic", .bytes = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", .valid = true},
        Utf8Case{.name = "Greek", .bytes = "\xCE\xB1\xCE\xB2\xCE\xB3", .valid = true},
        Utf8Case{.name = "Japanese", .bytes = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", .valid = true},
        Utf8Case{.name = "Emoji", .bytes = "\xF0\x9F\x98\x80", .valid = true},
        Utf8Case{.name = "Mixed", .bytes = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z", .valid = true},
        Utf8Case{.name = "SmallestTwoByte", .bytes = "\xC2\x80", .valid = true},
        Utf8Case{.name = "LargestTwoByte", .bytes = "\xDF\xBF", .valid = true},
        Utf8Case{.name = "SmallestThreeByte", .bytes = "\xE0\xA0\x80", .valid = true},
        Utf8Case{.name = "LastBeforeSurrogates", .bytes = "\xED\x9F\xBF", .valid = true},
        Utf8Case{.name = "FirstAfterSurrogates", .bytes = "\xEE\x80\x80", .valid = true},
        Utf8Case{.name = "LargestThreeByte", .bytes = "\xEF\xBF\xBF", .valid = true},
        Utf8Case{.name = "SmallestFourByte", .bytes = "\xF0\x90\x80\x80", .valid = true},
        Utf8Case{.name = "LargestCodePoint", .bytes = "\xF4\x8F\xBF\xBF", .valid = true}));

// Code points written in more bytes than they need. C0 AF carries 0x2F, a slash that fits in one
// byte, and E0 9F BF carries 0x7FF, which fits in two. Hence C0 and C1 can never lead, E0 needs a
// second byte of at least A0, and F0 one of at least 90. AfterValidText shows that a good
// beginning does not end the check early.
INSTANTIATE_TEST_SUITE_P(
    Overlong, Utf8Test,
    ::testing::Values(Utf8Case{.name = "TwoByteNul", .bytes = "\xC0\x80", .valid = false},
                      Utf8Case{.name = "TwoByteSlash", .bytes = "\xC0\xAF", .valid = false},
                      Utf8Case{.name = "TwoByteLargest", .bytes = "\xC1\xBF", .valid = false},
                      Utf8Case{.name = "ThreeByteNul", .bytes = "\xE0\x80\x80", .valid = false},
                      Utf8Case{.name = "ThreeByteLargest", .bytes = "\xE0\x9F\xBF", .valid = false},
                      Utf8Case{.name = "FourByteNul", .bytes = "\xF0\x80\x80\x80", .valid = false},
                      Utf8Case{.name = "FourByteLargest", .bytes = "\xF0\x8F\xBF\xBF", .valid = false},
                      Utf8Case{.name = "AfterValidText", .bytes = "ok\xC3\xA9\xC0\xAF", .valid = false}));

// U+D800 to U+DFFF are reserved for UTF-16 and have no UTF-8 form, so after ED the second byte may
// not exceed 9F. EncodedPair holds D83D and DE00, which together mean U+1F600 in UTF-16; the valid
// form of that character is the four bytes of the Emoji case above.
INSTANTIATE_TEST_SUITE_P(
    Surrogate, Utf8Test,
    ::testing::Values(Utf8Case{.name = "FirstHigh", .bytes = "\xED\xA0\x80", .valid = false},
                      Utf8Case{.name = "LastHigh", .bytes = "\xED\xAF\xBF", .valid = false},
                      Utf8Case{.name = "FirstLow", .bytes = "\xED\xB0\x80", .valid = false},
                      Utf8Case{.name = "LastLow", .bytes = "\xED\xBF\xBF", .valid = false},
                      Utf8Case{.name = "EncodedPair", .bytes = "\xED\xA0\xBD\xED\xB8\x80", .valid = false}));

// F4 90 80 80 would be 0x110000, one past the last code point, so F4 allows a second byte up to 8F
// only. The bytes F5 to FF cannot lead at all, even when the right number of continuation bytes
// follows.
INSTANTIATE_TEST_SUITE_P(
    BeyondLargestCodePoint, Utf8Test,
    ::testing::Values(Utf8Case{.name = "JustBeyond", .bytes = "\xF4\x90\x80\x80", .valid = false},
                      Utf8Case{.name = "LeadF5", .bytes = "\xF5\x80\x80\x80", .valid = false},
                      Utf8Case{.name = "LeadF7", .bytes = "\xF7\xBF\xBF\xBF", .valid = false},
                      Utf8Case{.name = "FiveByteForm", .bytes = "\xF8\x88\x80\x80\x80", .valid = false},
                      Utf8Case{.name = "SixByteForm", .bytes = "\xFC\x84\x80\x80\x80\x80", .valid = false},
                      Utf8Case{.name = "LeadFE", .bytes = "\xFE", .valid = false},
                      Utf8Case{.name = "LeadFF", .bytes = "\xFF", .valid = false}));

// A sequence may be cut short by the end of the text or by a byte that is no continuation. In
// FollowedByALead the complete C3 A9 does not make up for the lone C3 before it. The literal in
// FollowedByAscii is split because a hexadecimal escape takes in every hex digit that follows, and
// "A" is one.
INSTANTIATE_TEST_SUITE_P(
    Truncated, Utf8Test,
    ::testing::Values(Utf8Case{.name = "TwoByteLeadAlone", .bytes = "\xC3", .valid = false},
                      Utf8Case{.name = "ThreeByteMissingOne", .bytes = "\xE6\x97", .valid = false},
                      Utf8Case{.name = "FourByteMissingOne", .bytes = "\xF0\x9F\x98", .valid = false},
                      Utf8Case{.name = "AtTheEndOfText", .bytes = "abc\xE2\x82", .valid = false},
                      Utf8Case{.name = "FollowedByAscii",
                               .bytes = "\xE6\x97"
                                        "A",
                               .valid = false},
                      Utf8Case{.name = "FollowedByALead", .bytes = "\xC3\xC3\xA9", .valid = false}));

// 80 to BF may appear only after a lead that calls for them. In the last case C3 A9 is complete,
// so the second A9 belongs to nothing.
INSTANTIATE_TEST_SUITE_P(
    StrayContinuation, Utf8Test,
    ::testing::Values(Utf8Case{.name = "Lowest", .bytes = "\x80", .valid = false},
                      Utf8Case{.name = "Highest", .bytes = "\xBF", .valid = false},
                      Utf8Case{.name = "BetweenAscii", .bytes = "a\x80z", .valid = false},
                      Utf8Case{.name = "AfterACompleteCharacter", .bytes = "\xC3\xA9\xA9", .valid = false}));

}  // namespace
