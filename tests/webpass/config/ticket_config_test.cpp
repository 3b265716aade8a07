/*
 * Checks how settings are derived from raw environment text: first the app id parser alone, then
 * the step that combines optional values with their defaults, then the read from an environment
 * object. Number formats are covered by the parser table; the later tests use a few of them to
 * tell absent, unusable and zero apart. The last read goes through a fake environment, so its
 * result does not depend on the machine running the tests.
 */
#include "ticket_config.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fake_environment.h"
#include "named_case.h"

namespace {

using test_support::PrintTo;

struct AppIdCase {
  const char* name;
  std::string_view text;
  std::optional<std::uint32_t> expected;
};

class ParseAppIdTest : public ::testing::TestWithParam<AppIdCase> {};

TEST_P(ParseAppIdTest, AcceptsOnlyAnOptionallySignedDecimalThatFits) {
  EXPECT_EQ(ParseAppId(GetParam().text), GetParam().expected) << "text: \"" << GetParam().text << '"';
}

// 4294967295 is 2^32 - 1, the largest 32-bit value, so the limit lies in the value and not in the
// digit count: thirty digits with leading zeros still pass. EmbeddedNul passes its length, 3,
// because a view made from a plain literal would end at the NUL; the literal is split because
// "\01" would be read as one octal escape.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseAppIdTest,
    ::testing::Values(AppIdCase{"Plain", "730", 730}, AppIdCase{"Zero", "0", 0},
                      AppIdCase{"Largest", "4294967295", 4294967295U},
                      AppIdCase{"OneAboveLargest", "4294967296", std::nullopt},
                      AppIdCase{"FarTooLarge", "99999999999999999999", std::nullopt}, AppIdCase{"Plus", "+7", 7},
                      AppIdCase{"PlusZero", "+0", 0}, AppIdCase{"LeadingZeros", "0007", 7},
                      AppIdCase{"ManyLeadingZeros", "000000000000000000004294967295", 4294967295U},
                      AppIdCase{"Empty", "", std::nullopt}, AppIdCase{"OnlyPlus", "+", std::nullopt},
                      AppIdCase{"TwoPluses", "++7", std::nullopt}, AppIdCase{"Minus", "-7", std::nullopt},
                      AppIdCase{"MinusZero", "-0", std::nullopt}, AppIdCase{"LeadingSpace", " 7", std::nullopt},
                      AppIdCase{"TrailingSpace", "7 ", std::nullopt}, AppIdCase{"Letters", "abc", std::nullopt},
                      AppIdCase{"TrailingLetter", "12a", std::nullopt}, AppIdCase{"Hexadecimal", "0x10", std::nullopt},
                      AppIdCase{"FullwidthDigit", "\xEF\xBC\x97", std::nullopt},
                      AppIdCase{"EmbeddedNul",
                                std::string_view("7\0"
                                                 "1",
                                                 3),
                                std::nullopt}));

// Zero is a usable id, so "+0" must give 0; a fallback that tested the parsed number for zero
// would wrongly give 480 here.
TEST(TicketConfigTest, AbsentOrUnusableAppIdFallsBackTo480) {
  EXPECT_EQ(MakeTicketConfig(std::nullopt, std::nullopt).appId, 480U);
  EXPECT_EQ(MakeTicketConfig("-1", std::nullopt).appId, 480U);
  EXPECT_EQ(MakeTicketConfig("+0", std::nullopt).appId, 0U);
}

// "57O230" holds a letter O. An empty value counts as set, so it is kept as "", distinct from
// nullopt for a variable that is absent.
TEST(TicketConfigTest, OnlyAValueThatIsSetAndUnusableIsKeptAsUnusable) {
  EXPECT_EQ(MakeTicketConfig(std::nullopt, std::nullopt).unusableAppId, std::nullopt);
  EXPECT_EQ(MakeTicketConfig("730", std::nullopt).unusableAppId, std::nullopt);
  EXPECT_EQ(MakeTicketConfig("57O230", std::nullopt).unusableAppId, "57O230");
  EXPECT_EQ(MakeTicketConfig("", std::nullopt).unusableAppId, "");
}

TEST(TicketConfigTest, IdentityIsTakenAsSetEvenWhenEmpty) {
  EXPECT_EQ(MakeTicketConfig(std::nullopt, std::nullopt).identity, kDefaultIdentity);
  EXPECT_EQ(MakeTicketConfig(std::nullopt, "").identity, "");
  EXPECT_EQ(MakeTicketConfig(std::nullopt, "caf\xC3\xA9").identity, "caf\xC3\xA9");
}

// The first two reads see no variables and the next two see both; none of the four may write to
// the environment.
TEST(TicketConfigTest, ReadFromTheTwoVariables) {
  FakeEnvironment environment;
  EXPECT_EQ(ReadTicketConfig(environment).appId, 480U);
  EXPECT_EQ(ReadTicketConfig(environment).identity, kDefaultIdentity);
  environment.variables = {{"STEAM_APPID", "+730"}, {"STEAM_IDENTITY", "other-service"}};
  EXPECT_EQ(ReadTicketConfig(environment).appId, 730U);
  EXPECT_EQ(ReadTicketConfig(environment).identity, "other-service");
  EXPECT_TRUE(environment.setAttempts.empty()) << "reading the settings changed the environment";
}

TEST(TicketConfigTest, DefaultIdentityIsElevenLowerCaseLettersAndHyphens) {
  EXPECT_EQ(kDefaultIdentity.size(), 11U);
  EXPECT_TRUE(std::all_of(kDefaultIdentity.begin(), kDefaultIdentity.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || c == '-';
  })) << kDefaultIdentity;
}

}  // namespace
