// What webpass makes of "STEAM_APPID" and "STEAM_IDENTITY", as the stand-in
// Steam library sees it.

#include <gtest/gtest.h>

#include "named_case.h"
#include "webpass_harness.h"

namespace {

using test_support::PrintTo;

struct AppIdCase {
  const char* name;
  std::optional<NativeString> value;
  std::string expected;  // "SteamAppId" and "SteamGameId" at initialisation
  std::string errors;    // standard error: a fallback from a value that is set says so
};

class AppIdTest : public ::testing::TestWithParam<AppIdCase> {};

// RunWebpass starts the child with both Steam variables set to "stale", so finding the expected id
// at the initialisation call proves that they were replaced before it and not merely at some time
// during the run. The size is asserted first because the lines after it use the first element.
TEST_P(AppIdTest, SteamVariablesSetBeforeInitialisation) {
  WebpassSetup setup;
  setup.appId = GetParam().value;
  const WebpassRun run = RunWebpass(setup);
  EXPECT_EQ(run.process.exitCode, 0);
  EXPECT_TRUE(StdoutIs(run.process.out, 1, ExpectedSuccessLine(kStandInSteamId, 0)));
  EXPECT_EQ(run.process.err, GetParam().errors);
  const auto init = run.Calls("SteamInternal_SteamAPI_Init");
  ASSERT_EQ(init.size(), 1U);
  EXPECT_EQ(init[0].arguments.at("SteamAppId"), GetParam().expected);
  EXPECT_EQ(init[0].arguments.at("SteamGameId"), GetParam().expected);
}

// Takes the value as it is displayed, not as it was set: the caller has to put in the replacement
// characters itself.
std::string FallbackLine(const char* value) {
  return std::string("webpass: STEAM_APPID \"") + value + "\" is not an app id; using 480\n";
}

// Absent and Empty both end at 480, but only the empty value is reported, since it is set. In
// TabAndDelete the two control characters are each shown as "?", so "5\t7\x7F" is expected as
// "5?7?". NotValidUnicode expects the fallback without a message, just like Absent. Accepted
// values reach Steam as plain decimals: "+7" and "0007" both become "7".
INSTANTIATE_TEST_SUITE_P(
    Table, AppIdTest,
    ::testing::Values(AppIdCase{"Absent", std::nullopt, "480", ""},
                      AppIdCase{"Empty", NativeFromUtf8(""), "480", FallbackLine("")},
                      AppIdCase{"Plain", NativeFromUtf8("730"), "730", ""},
                      AppIdCase{"LeadingSpace", NativeFromUtf8(" 730"), "480", FallbackLine(" 730")},
                      AppIdCase{"Minus", NativeFromUtf8("-730"), "480", FallbackLine("-730")},
                      AppIdCase{"Letters", NativeFromUtf8("abc"), "480", FallbackLine("abc")},
                      AppIdCase{"LetterOForZero", NativeFromUtf8("57O230"), "480", FallbackLine("57O230")},
                      AppIdCase{"OneAboveLargest", NativeFromUtf8("4294967296"), "480", FallbackLine("4294967296")},
                      AppIdCase{"TabAndDelete", NativeFromUtf8("5\t7\x7F"), "480", FallbackLine("5?7?")},
                      AppIdCase{"Largest", NativeFromUtf8("4294967295"), "4294967295", ""},
                      AppIdCase{"Plus", NativeFromUtf8("+7"), "7", ""},
                      AppIdCase{"LeadingZeros", NativeFromUtf8("0007"), "7", ""},
                      AppIdCase{"Zero", NativeFromUtf8("0"), "0", ""},
                      AppIdCase{"NotValidUnicode", InvalidUnicodeValue(), "480", ""}));

struct IdentityCase {
  const char* name;
  std::optional<NativeString> value;
  std::string expectedBytes;  // what GetAuthTicketForWebApi receives
};

class IdentityTest : public ::testing::TestWithParam<IdentityCase> {};

// The identity is compared in hexadecimal, the form in which the trace holds it. That keeps it a
// single word whatever bytes it contains, which matters because the harness splits the arguments
// at white space.
TEST_P(IdentityTest, PassedToTheTicketRequestAsUtf8) {
  WebpassSetup setup;
  setup.identity = GetParam().value;
  const WebpassRun run = RunWebpass(setup);
  EXPECT_EQ(run.process.exitCode, 0);
  const auto request = run.Calls("SteamAPI_ISteamUser_GetAuthTicketForWebApi");
  ASSERT_EQ(request.size(), 1U);
  EXPECT_EQ(request[0].arguments.at("identity"), HexOf(GetParam().expectedBytes));
}

// NonAscii is six UTF-16 units on Windows but nine bytes in UTF-8, so it fails if the value is
// passed on without a proper conversion. An empty identity is a choice and is kept; one that is
// not valid Unicode is treated as absent.
INSTANTIATE_TEST_SUITE_P(
    Table, IdentityTest,
    ::testing::Values(IdentityCase{"AbsentGivesTheDefault", std::nullopt, "zarven-auth"},
                      IdentityCase{"Set", NativeFromUtf8("other-service"), "other-service"},
                      IdentityCase{"EmptyStaysEmpty", NativeFromUtf8(""), ""},
                      IdentityCase{"NonAscii", NativeFromUtf8("caf\xC3\xA9-\xE2\x82\xAC"), "caf\xC3\xA9-\xE2\x82\xAC"},
                      IdentityCase{"NotValidUnicodeGivesTheDefault", InvalidUnicodeValue(), "zarven-auth"}));

}  // namespace
