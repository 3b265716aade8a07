// webpass run end to end against the stand-in Steam library: the outcomes
// that come quickly.

#include <gtest/gtest.h>

#include "named_case.h"
#include "webpass_harness.h"

namespace {

using test_support::PrintTo;

constexpr std::string_view kNotRunning = R"({"ok":false,"code":"NOT_RUNNING"})";
constexpr std::string_view kTicketError = R"({"ok":false,"code":"TICKET_ERROR"})";

struct SuccessCase {
  const char* name;
  std::string script;
  std::string steamIdText;
};

class SuccessTest : public ::testing::TestWithParam<SuccessCase> {};

TEST_P(SuccessTest, PrintsSteamIdAndTheWholeTicketBuffer) {
  const WebpassRun run = RunWebpass(GetParam().script);
  EXPECT_EQ(run.process.exitCode, 0);
  EXPECT_EQ(run.process.err, "");
  EXPECT_TRUE(StdoutIs(run.process.out, 1, ExpectedSuccessLine(GetParam().steamIdText, 0)));
  EXPECT_TRUE(SteamReleasedOnce(run));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SuccessTest,
    ::testing::Values(SuccessCase{"SeventeenDigitSteamId", "", std::string(kStandInSteamId)},
                      SuccessCase{"LargestSteamId", "steam_id=18446744073709551615", "18446744073709551615"},
                      // The stand-in answers 0 for the Steam ID until the logon.
                      SuccessCase{"LogonAfterAWhile", "logon_ms=300", std::string(kStandInSteamId)},
                      SuccessCase{"ShortTicket", "ticket_length=16;steam_id=1", "1"},
                      SuccessCase{"FullTicket", "ticket_length=2560;steam_id=1", "1"}));

TEST(WebpassProtocolTest, InterfaceVersionBlockPassedByteForByte) {
  constexpr char kVersions[] =
      "SteamUtils010\0SteamNetworkingUtils004\0STEAMAPPLIST_INTERFACE_VERSION001\0"
      "STEAMAPPS_INTERFACE_VERSION008\0SteamController008\0SteamFriends017\0"
      "SteamMatchGameSearch001\0STEAMHTMLSURFACE_INTERFACE_VERSION_005\0"
      "STEAMHTTP_INTERFACE_VERSION003\0SteamInput006\0STEAMINVENTORY_INTERFACE_V003\0"
      "SteamMatchMakingServers002\0SteamMatchMaking009\0STEAMMUSICREMOTE_INTERFACE_VERSION001\0"
      "STEAMMUSIC_INTERFACE_VERSION001\0SteamNetworkingMessages002\0SteamNetworkingSockets012\0"
      "SteamNetworking006\0STEAMPARENTALSETTINGS_INTERFACE_VERSION001\0SteamParties002\0"
      "STEAMREMOTEPLAY_INTERFACE_VERSION002\0STEAMREMOTESTORAGE_INTERFACE_VERSION016\0"
      "STEAMSCREENSHOTS_INTERFACE_VERSION003\0STEAMUGC_INTERFACE_VERSION018\0"
      "STEAMUSERSTATS_INTERFACE_VERSION012\0SteamUser023\0STEAMVIDEO_INTERFACE_V002\0";
  const WebpassRun run = RunWebpass("");
  const auto init = run.Calls("SteamInternal_SteamAPI_Init");
  ASSERT_EQ(init.size(), 1U);
  EXPECT_EQ(init[0].arguments.at("versions"), HexOf(std::string_view(kVersions, sizeof kVersions)));
}

TEST(WebpassProtocolTest, CallsFollowTheRunInOrder) {
  const WebpassRun run = RunWebpass("logon_ms=300");
  ASSERT_TRUE(SteamReleasedOnce(run));
  const auto position = [&run](std::string_view function) { return run.IndexOf(function).value_or(run.trace.size()); };
  EXPECT_EQ(position("SteamInternal_SteamAPI_Init"), 0U);
  EXPECT_LT(position("SteamInternal_SteamAPI_Init"), position("SteamAPI_ManualDispatch_Init"));
  // The first logon test comes before any pump.
  EXPECT_LT(position("SteamAPI_ManualDispatch_Init"), position("SteamAPI_ISteamUser_BLoggedOn"));
  EXPECT_LT(position("SteamAPI_ISteamUser_BLoggedOn"), position("SteamAPI_ManualDispatch_RunFrame"));
  // The Steam ID is read once the logon is confirmed, then the ticket requested.
  const auto steamIds = run.Calls("SteamAPI_ISteamUser_GetSteamID");
  ASSERT_EQ(steamIds.size(), 1U);
  EXPECT_EQ(steamIds[0].arguments.at("result"), kStandInSteamId);
  const std::size_t steamId = position("SteamAPI_ISteamUser_GetSteamID");
  std::size_t lastLogonTest = steamId;
  while (lastLogonTest > 0 && run.trace[lastLogonTest].function != "SteamAPI_ISteamUser_BLoggedOn") --lastLogonTest;
  EXPECT_EQ(run.trace[lastLogonTest].arguments.at("result"), "true");
  EXPECT_EQ(run.Calls("SteamAPI_ISteamUser_BLoggedOn").front().arguments.at("result"), "false");
  EXPECT_EQ(run.Count("SteamAPI_ISteamUser_GetAuthTicketForWebApi"), 1U);
  EXPECT_LT(steamId, position("SteamAPI_ISteamUser_GetAuthTicketForWebApi"));
}

// Completed-call notices (callback 703) the stand-in handed out.
std::size_t CompletedCallsDelivered(const WebpassRun& run) {
  std::size_t delivered = 0;
  for (const TraceCall& call : run.Calls("SteamAPI_ManualDispatch_GetNextCallback")) {
    delivered += call.arguments.count("callback") != 0 && call.arguments.at("callback") == "703";
  }
  return delivered;
}

TEST(WebpassProtocolTest, UnrelatedCallbacksWhileLoggingOnAreDropped) {
  const WebpassRun run = RunWebpass("logon_ms=500");
  EXPECT_TRUE(StdoutIs(run.process.out, 1, ExpectedSuccessLine(kStandInSteamId, 0)));
  EXPECT_TRUE(SteamReleasedOnce(run));
  const std::size_t completedCalls = CompletedCallsDelivered(run);
  EXPECT_GT(completedCalls, 2U);
  // Each completed call's result is fetched, then dropped.
  EXPECT_EQ(run.Count("SteamAPI_ManualDispatch_GetAPICallResult"), completedCalls);
  EXPECT_EQ(run.Count("SteamAPI_ManualDispatch_FreeLastCallback"),
            run.Count("SteamAPI_ManualDispatch_GetNextCallback") - run.Count("SteamAPI_ManualDispatch_RunFrame"));
}

TEST(WebpassProtocolTest, ResponseInTheFirstPassAfterTheRequestIsTaken) {
  // The stand-in queues the response at the first pump after the request: it
  // is handled only if the handler was in place before that pump.
  const WebpassRun run = RunWebpass("response_ms=0");
  EXPECT_TRUE(StdoutIs(run.process.out, 1, ExpectedSuccessLine(kStandInSteamId, 0)));
  const auto request = run.IndexOf("SteamAPI_ISteamUser_GetAuthTicketForWebApi");
  ASSERT_TRUE(request.has_value());
  std::size_t pumpsAfterRequest = 0;
  for (std::size_t i = *request; i < run.trace.size(); ++i) {
    pumpsAfterRequest += run.trace[i].function == "SteamAPI_ManualDispatch_RunFrame";
  }
  EXPECT_EQ(pumpsAfterRequest, 1U);
}

// Completed calls arrive at every pump; their results have no taker and are
// fetched only to be let go. The stand-in writes every byte of a result into
// the buffer it is given, so under AddressSanitizer a buffer even one byte
// short of m_cubParam stops the run.
void ExpectTicketDespiteCompletedCalls(const WebpassRun& run, std::uint32_t resultSize, bool fetched) {
  EXPECT_EQ(run.process.exitCode, 0);
  EXPECT_TRUE(StdoutIs(run.process.out, 1, ExpectedSuccessLine(kStandInSteamId, 0)));
  EXPECT_TRUE(SteamReleasedOnce(run));
  const std::size_t completedCalls = CompletedCallsDelivered(run);
  EXPECT_GT(completedCalls, 2U);
  const auto fetches = run.Calls("SteamAPI_ManualDispatch_GetAPICallResult");
  EXPECT_EQ(fetches.size(), fetched ? completedCalls : 0U);
  for (const TraceCall& fetch : fetches) {
    EXPECT_EQ(fetch.arguments.at("size"), std::to_string(resultSize));
  }
}

struct CompletedCallCase {
  const char* name;
  std::uint32_t resultSize;  // m_cubParam of every completed call
  bool fetched;              // false: the result cannot be fetched, so it is left
};

class CompletedCallTest : public ::testing::TestWithParam<CompletedCallCase> {};

TEST_P(CompletedCallTest, ResultsFetchedWhenTheyCanBeAndTheRunGoesOn) {
  const WebpassRun run = RunWebpass("logon_ms=500;call_result_size=" + std::to_string(GetParam().resultSize));
  EXPECT_EQ(run.process.err, "");
  ExpectTicketDespiteCompletedCalls(run, GetParam().resultSize, GetParam().fetched);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CompletedCallTest,
    ::testing::Values(CompletedCallCase{.name = "WholeUnits", .resultSize = 20, .fetched = true},
                      CompletedCallCase{.name = "OddSize", .resultSize = 22, .fetched = true},
                      CompletedCallCase{.name = "OneByte", .resultSize = 1, .fetched = true},
                      CompletedCallCase{.name = "ThreeBytesPastAUnit", .resultSize = 4099, .fetched = true},
                      CompletedCallCase{.name = "NoSize", .resultSize = 0, .fetched = false},
                      CompletedCallCase{.name = "AboveWhatAnIntHolds", .resultSize = 2147483648U, .fetched = false},
                      CompletedCallCase{.name = "Largest", .resultSize = 4294967295U, .fetched = false}));

// Only AddressSanitizer's allocator can be told to refuse one allocation of a
// child process, so this runs only in the sanitized build: elsewhere it is not
// built, rather than reported as skipped.
#ifdef WEBPASS_TESTS_UNDER_ASAN
TEST(CompletedCallAllocationTest, ResultWithNoMemoryToHoldItIsLeft) {
  WebpassSetup setup;
  setup.script = "logon_ms=500;call_result_size=2147483647";
  // A 2 GiB buffer is more than the allocator may give: it answers with nothing.
  setup.environment = {{"ASAN_OPTIONS", NativeFromUtf8("allocator_may_return_null=1:max_allocation_size_mb=64")}};
  const WebpassRun run = RunWebpass(setup);
  // AddressSanitizer warns of each refusal on standard error; webpass itself says nothing.
  EXPECT_EQ(run.process.err.find("webpass:"), std::string::npos) << run.process.err;
  ExpectTicketDespiteCompletedCalls(run, 2147483647, false);
}
#endif

class NotRunningTest : public ::testing::TestWithParam<int> {};

TEST_P(NotRunningTest, FailedInitialisationIsTheLastSteamCall) {
  const WebpassRun run = RunWebpass("init=" + std::to_string(GetParam()));
  EXPECT_EQ(run.process.exitCode, 0);
  // The library's own message, as the stand-in writes it.
  EXPECT_EQ(run.process.err, "webpass: Steam did not initialise (result " + std::to_string(GetParam()) +
                                 "): No Steam client is running (stand-in)\n");
  EXPECT_TRUE(StdoutIs(run.process.out, 0, kNotRunning));
  ASSERT_EQ(run.trace.size(), 1U) << "calls after a failed initialisation";
  EXPECT_EQ(run.trace[0].function, "SteamInternal_SteamAPI_Init");
}

INSTANTIATE_TEST_SUITE_P(InitResults, NotRunningTest, ::testing::Values(1, 2, 3, -1));

class TicketErrorTest : public ::testing::TestWithParam<int> {};

TEST_P(TicketErrorTest, ResponseWithAResultOtherThanOk) {
  const WebpassRun run = RunWebpass("result=" + std::to_string(GetParam()));
  EXPECT_EQ(run.process.exitCode, 0);
  EXPECT_EQ(run.process.err, "");
  EXPECT_TRUE(StdoutIs(run.process.out, 1, kTicketError));
  EXPECT_TRUE(SteamReleasedOnce(run));
}

INSTANTIATE_TEST_SUITE_P(EResults, TicketErrorTest, ::testing::Values(2, 0, -5));

TEST(TwoResponsesTest, BothReportedAndTheSecondWins) {
  const WebpassRun run = RunWebpass("responses=2");
  EXPECT_EQ(run.process.exitCode, 0);
  EXPECT_TRUE(StdoutIs(run.process.out, 2, ExpectedSuccessLine(kStandInSteamId, 1)));
  EXPECT_TRUE(SteamReleasedOnce(run));
}

class ShortResponseTest : public ::testing::TestWithParam<std::size_t> {};

// The short record comes first and lies right before memory that may not be
// read: under Wine an inaccessible page, natively AddressSanitizer's bounds.
TEST_P(ShortResponseTest, IsDroppedAndTheWholeOneTaken) {
  const WebpassRun run = RunWebpass("short_response_size=" + std::to_string(GetParam()));
  EXPECT_EQ(run.process.exitCode, 0);
  EXPECT_EQ(run.process.err, "");
  EXPECT_TRUE(StdoutIs(run.process.out, 1, ExpectedSuccessLine(kStandInSteamId, 0)));
  EXPECT_TRUE(SteamReleasedOnce(run));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShortResponseTest, ::testing::Values(0U, 12U, 2571U));

struct ShutdownOrderCase {
  const char* name;
  std::string script;
};

class ShutdownOrderTest : public ::testing::TestWithParam<ShutdownOrderCase> {};

TEST_P(ShutdownOrderTest, ShutdownComesAfterTheResultLine) {
  // With standard output on a file the stand-in notes, at SteamAPI_Shutdown,
  // how much of the output is already there.
  const WebpassRun run = RunWebpass(GetParam().script, ChildStdout::File);
  EXPECT_EQ(run.process.exitCode, 0);
  ASSERT_TRUE(SteamReleasedOnce(run));
  ASSERT_FALSE(run.process.out.empty());
  EXPECT_EQ(run.Calls("SteamAPI_Shutdown")[0].arguments.at("stdout_bytes"), std::to_string(run.process.out.size()));
}

INSTANTIATE_TEST_SUITE_P(Table, ShutdownOrderTest,
                         ::testing::Values(ShutdownOrderCase{"Success", ""},
                                           ShutdownOrderCase{"TicketError", "result=2"}));

}  // namespace
