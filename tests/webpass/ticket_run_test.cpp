// The ticket run against a scripted Steam client and a clock that moves only
// when the run sleeps: every wait to the millisecond, in no time.
#include "ticket_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "fake_environment.h"
#include "named_case.h"
#include "scripted_steam.h"

namespace {

using test_support::PrintTo;
using namespace std::chrono_literals;

constexpr char kSteamId[] = "76561197960287930";
const std::string kOffline = R"(out {"ok":false,"code":"OFFLINE"})";
const std::string kTicketTimeout = R"(out {"ok":false,"code":"TICKET_TIMEOUT"})";
const std::string kTicketError = R"(out {"ok":false,"code":"TICKET_ERROR"})";

std::string Success(int response) {
  return std::string(R"(out {"ok":true,"steam_id":")") + kSteamId + R"(","ticket":")" + ScriptedTicketHex(response) +
         R"("})";
}

std::string RawLine(const void* address) {
  std::ostringstream text;
  text << "out From raw: 0x" << std::hex << reinterpret_cast<std::uintptr_t>(address);
  return text.str();
}

// One run in a world of its own.
struct World {
  explicit World(SteamScript script, milliseconds oversleep = 0ms) : steam(timeline, std::move(script)) {
    clock.oversleep = oversleep;
  }

  RunReport Run(const TicketConfig& config = {480, "zarven-auth"}) {
    return RunTicketAcquisition(config, environment, steam, clock, output);
  }
  // The result line, as its timeline entry without the time.
  std::string ResultLine() const { return timeline.Matching("out {").back(); }
  milliseconds ResultTime() const { return *timeline.TimeOf("out {"); }
  std::size_t Count(const std::string& prefix) const { return timeline.Matching(prefix).size(); }

  Timeline timeline;
  FakeClock clock{timeline};
  ScriptedSteam steam;
  FakeEnvironment environment;
  TimelineSink sink{timeline};
  LineWriter output{sink};
};

TEST(TicketRunTest, WholeRunInOrder) {
  World world({.logonAt = 400ms, .responseAfter = 100ms});
  const RunReport report = world.Run({730, "other-service"});
  EXPECT_EQ(report.outcome, RunOutcome::ResultWritten);
  const std::vector<std::string> expected = {
      "0 init",
      "0 logged on? no",
      "0 pump",
      "0 sleep 200",
      "200 logged on? no",  // the first logon test comes before any pump
      "200 pump",
      "200 sleep 200",
      "400 logged on? yes",
      "400 steam id",     // once the logon is confirmed: 0 before
      "400 handler set",  // before the request, so that no answer is missed
      "400 request other-service",
      "400 pump",
      "400 sleep 50",
      "450 pump",
      "450 sleep 50",
      "500 pump",  // delivers the response: its lines come before any sleep
      "500 " + RawLine(world.steam.ResponseAddress(0)),
      "500 " + Success(0),
      "500 shutdown",
  };
  EXPECT_EQ(world.timeline.events, expected);
  EXPECT_EQ(world.environment.variables.at("SteamAppId"), "730");
  EXPECT_EQ(world.environment.variables.at("SteamGameId"), "730");
}

TEST(TicketRunTest, SteamIdReadOnceTheLogonIsConfirmed) {
  // The client answers 0 until the user has logged on, 3 s into the run.
  World world({.logonAt = 3000ms, .steamId = 76561197960287930});
  world.Run();
  EXPECT_EQ(world.ResultLine(), Success(0));
  EXPECT_EQ(world.Count("steam id"), 1U);
  EXPECT_EQ(world.timeline.TimeOf("steam id"), 3000ms);
}

TEST(TicketRunTest, NotRunningCallsNothingElseAndSaysWhy) {
  World world({.initFailure = SteamInitFailure{2, "no client"}});
  const RunReport report = world.Run();
  EXPECT_EQ(report.outcome, RunOutcome::SteamNotRunning);
  EXPECT_EQ(report.initFailure.result, 2);
  EXPECT_EQ(report.initFailure.message, "no client");
  EXPECT_EQ(world.timeline.events, (std::vector<std::string>{"0 init", R"(0 out {"ok":false,"code":"NOT_RUNNING"})"}));
}

struct DeadlineCase {
  const char* name;
  SteamScript script;
  milliseconds oversleep;
  std::string resultLine;  // Success(0) or a failure line, with "out "
  milliseconds resultTime;
};

class DeadlineTest : public ::testing::TestWithParam<DeadlineCase> {};

TEST_P(DeadlineTest, ResultLineAndWhenItCame) {
  World world(GetParam().script, GetParam().oversleep);
  world.Run();
  EXPECT_EQ(world.ResultLine(), GetParam().resultLine);
  EXPECT_EQ(world.ResultTime(), GetParam().resultTime);
  EXPECT_EQ(world.timeline.events.back(), std::to_string(GetParam().resultTime.count()) + " shutdown");
  EXPECT_EQ(world.Count("shutdown"), 1U);
}

// Logon tests fall every 200 ms (plus any oversleep), ticket pumps every 50 ms;
// a wait ends at the first test strictly more than its 25 s or 15 s after it began.
INSTANTIATE_TEST_SUITE_P(
    Logon, DeadlineTest,
    ::testing::Values(
        // The test at exactly 25 s still waits; the next one gives up.
        DeadlineCase{"NeverLoggedOn", {.logonAt = std::nullopt}, 0ms, kOffline, 25200ms},
        // Tests at 24,846 and 25,048 ms: the first one past the deadline ends it.
        DeadlineCase{"OversleptPastTheDeadline", {.logonAt = std::nullopt}, 2ms, kOffline, 25048ms},
        DeadlineCase{"LoggedOnJustBeforeTwentyFiveSeconds", {.logonAt = 24999ms}, 0ms, Success(0), 25000ms},
        // The logon test comes before the deadline's.
        DeadlineCase{"LoggedOnAtTheLastTest", {.logonAt = 25200ms}, 0ms, Success(0), 25200ms},
        DeadlineCase{"LoggedOnJustAfterTheLastTest", {.logonAt = 25201ms}, 0ms, kOffline, 25200ms}));

INSTANTIATE_TEST_SUITE_P(
    Ticket, DeadlineTest,
    ::testing::Values(
        DeadlineCase{"AnswerAtOnce", {}, 0ms, Success(0), 0ms},
        DeadlineCase{"NoAnswer", {.responseAfter = std::nullopt}, 0ms, kTicketTimeout, 15050ms},
        DeadlineCase{"OversleptPastTheDeadline", {.responseAfter = std::nullopt}, 2ms, kTicketTimeout, 15028ms},
        DeadlineCase{"AnswerJustBeforeFifteenSeconds", {.responseAfter = 14999ms}, 0ms, Success(0), 15000ms},
        // The pump comes before the deadline's test.
        DeadlineCase{"AnswerAtTheLastPump", {.responseAfter = 15050ms}, 0ms, Success(0), 15050ms},
        DeadlineCase{"AnswerJustAfterTheLastPump", {.responseAfter = 15051ms}, 0ms, kTicketTimeout, 15050ms},
        DeadlineCase{"ErrorAnswer", {.responseAfter = 700ms, .result = 2}, 0ms, kTicketError, 700ms}));

// Logon at 24 s: the ticket wait counts its own 15 s from the request.
INSTANTIATE_TEST_SUITE_P(
    LateLogon, DeadlineTest,
    ::testing::Values(
        DeadlineCase{"AnswerFourteenSecondsAfterTheRequest",
                     {.logonAt = 24000ms, .responseAfter = 14900ms},
                     0ms,
                     Success(0),
                     38900ms},
        DeadlineCase{"NoAnswer", {.logonAt = 24000ms, .responseAfter = std::nullopt}, 0ms, kTicketTimeout, 39050ms}));

TEST(TicketRunTest, PumpsAtTheirIntervalsAndNeverRequestsTwice) {
  World world({.logonAt = std::nullopt});
  world.Run();
  // 0 to 25,000 ms in steps of 200.
  EXPECT_EQ(world.Count("pump"), 126U);
  EXPECT_EQ(world.Count("logged on?"), 127U);
  EXPECT_EQ(world.Count("sleep 200"), world.Count("sleep"));
  EXPECT_EQ(world.Count("request"), 0U);

  World ticketWorld({.responseAfter = std::nullopt});
  ticketWorld.Run();
  // At the request and every 50 ms until 15,050 ms.
  EXPECT_EQ(ticketWorld.Count("pump"), 302U);
  EXPECT_EQ(ticketWorld.Count("sleep 50"), ticketWorld.Count("sleep"));
  EXPECT_EQ(ticketWorld.Count("request"), 1U);
  EXPECT_EQ(ticketWorld.Count("out"), 1U) << "no diagnostic line without a response";
}

TEST(TicketRunTest, TwoResponsesInOnePassBothReportedTheSecondWins) {
  World world({.responses = 2});
  world.Run();
  EXPECT_EQ(world.timeline.Matching("out"),
            (std::vector<std::string>{RawLine(world.steam.ResponseAddress(0)), RawLine(world.steam.ResponseAddress(1)),
                                      Success(1)}));
}

struct ThrowCase {
  const char* name;
  SteamScript script;
  bool outputRefuses;
};

class ThrownAfterInitTest : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(ThrownAfterInitTest, SteamShutDownOnceOnTheWayOut) {
  World world(GetParam().script);
  world.sink.refuses = GetParam().outputRefuses;
  EXPECT_ANY_THROW(world.Run());
  EXPECT_EQ(world.Count("shutdown"), 1U);
  EXPECT_EQ(world.timeline.events.back().substr(world.timeline.events.back().find(' ') + 1), "shutdown");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ThrownAfterInitTest,
    ::testing::Values(ThrowCase{"PumpWhileWaitingForLogon", {.logonAt = 1000ms, .throwingCall = "pump"}, false},
                      ThrowCase{"Request", {.throwingCall = "request zarven-auth"}, false},
                      ThrowCase{"StandardOutputRefusesTheResultLine", {.responseAfter = std::nullopt}, true},
                      ThrowCase{"StandardOutputRefusesTheDiagnosticLine", {}, true}));

struct RefusalCase {
  const char* name;
  std::string refused;
  std::vector<std::string> expectedAttempts;
};

class EnvironmentRefusedTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(EnvironmentRefusedTest, StopsBeforeSteamWithoutAResultLine) {
  World world({});
  world.environment.refused = {GetParam().refused};
  EXPECT_EQ(world.Run().outcome, RunOutcome::EnvironmentNotSet);
  EXPECT_EQ(world.timeline.events, std::vector<std::string>{});
  EXPECT_EQ(world.environment.setAttempts, GetParam().expectedAttempts);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EnvironmentRefusedTest,
    ::testing::Values(RefusalCase{.name = "SteamAppId", .refused = "SteamAppId", .expectedAttempts = {"SteamAppId"}},
                      RefusalCase{.name = "SteamGameId",
                                  .refused = "SteamGameId",
                                  .expectedAttempts = {"SteamAppId", "SteamGameId"}}));

}  // namespace
