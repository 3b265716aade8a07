// The real-time waits of webpass, whole: the real clock and sleeps wired in.
// Each runs for 15 or 25 s; CTest runs them side by side.

#include <gtest/gtest.h>

#include <algorithm>

#include "webpass_harness.h"

namespace {

// Gaps in milliseconds between consecutive pumps from trace position `from` on.
std::vector<long long> PumpGaps(const WebpassRun& run, std::size_t from) {
  std::vector<long long> gaps;
  std::optional<long long> previous;
  for (std::size_t i = from; i < run.trace.size(); ++i) {
    if (run.trace[i].function != "SteamAPI_ManualDispatch_RunFrame") continue;
    if (previous) gaps.push_back(run.trace[i].ms - *previous);
    previous = run.trace[i].ms;
  }
  return gaps;
}

long long TimeOf(const WebpassRun& run, std::string_view function) {
  const auto calls = run.Calls(function);
  return calls.empty() ? -1 : calls.front().ms;
}

TEST(WebpassWaitTest, OfflineAfterTwentyFiveSecondsOfPumping) {
  const WebpassRun run = RunWebpass("logon_ms=never");
  EXPECT_EQ(run.process.exitCode, 0);
  EXPECT_EQ(run.process.err, "");
  EXPECT_TRUE(StdoutIs(run.process.out, 0, R"({"ok":false,"code":"OFFLINE"})"));
  ASSERT_TRUE(SteamReleasedOnce(run));
  EXPECT_EQ(run.Count("SteamAPI_ISteamUser_GetAuthTicketForWebApi"), 0U);

  const long long waited = TimeOf(run, "SteamAPI_Shutdown") - TimeOf(run, "SteamAPI_ISteamUser_BLoggedOn");
  // The trace keeps whole milliseconds, cut down: a wait just past 25 s can
  // show as exactly 25000.
  EXPECT_GE(waited, 25'000);
  EXPECT_LT(waited, 26'500);
  const auto gaps = PumpGaps(run, 0);
  ASSERT_GE(gaps.size(), 100U);
  EXPECT_LE(gaps.size(), 125U);
  EXPECT_GE(*std::min_element(gaps.begin(), gaps.end()), 195);
}

TEST(WebpassWaitTest, TicketTimeoutAfterFifteenSecondsWithoutADiagnosticLine) {
  const WebpassRun run = RunWebpass("responses=0");
  EXPECT_EQ(run.process.exitCode, 0);
  EXPECT_EQ(run.process.err, "");
  EXPECT_TRUE(StdoutIs(run.process.out, 0, R"({"ok":false,"code":"TICKET_TIMEOUT"})"));
  ASSERT_TRUE(SteamReleasedOnce(run));

  const auto request = run.IndexOf("SteamAPI_ISteamUser_GetAuthTicketForWebApi");
  ASSERT_TRUE(request.has_value());
  const long long waited = TimeOf(run, "SteamAPI_Shutdown") - run.trace[*request].ms;
  // Whole milliseconds, cut down, as above.
  EXPECT_GE(waited, 15'000);
  EXPECT_LT(waited, 16'500);
  const auto gaps = PumpGaps(run, *request);
  ASSERT_GE(gaps.size(), 150U);
  EXPECT_LE(gaps.size(), 300U);
  EXPECT_GE(*std::min_element(gaps.begin(), gaps.end()), 45);
}

}  // namespace
