// webpass when its standard output is gone: closed by the reader, or never there.

#include <gtest/gtest.h>

#include "named_case.h"
#include "webpass_harness.h"

namespace {

using test_support::PrintTo;

struct StdoutCase {
  const char* name;
  std::string script;
  bool initialises;  // whether Steam comes up, so has to be shut down
};

const auto kScenarios = ::testing::Values(StdoutCase{"Success", "", true}, StdoutCase{"TicketError", "result=2", true},
                                          StdoutCase{"NotRunning", "init=1", false});

void ExpectSteamReleasedIfInitialised(const WebpassRun& run, bool initialises) {
  if (initialises) {
    EXPECT_TRUE(SteamReleasedOnce(run));
  } else {
    EXPECT_EQ(run.Count("SteamAPI_Shutdown"), 0U);
    EXPECT_TRUE(run.Misuses().empty());
  }
}

class ClosedStdoutTest : public ::testing::TestWithParam<StdoutCase> {};

TEST_P(ClosedStdoutTest, StopsWithStatus101AndAMessage) {
  const WebpassRun run = RunWebpass(GetParam().script, ChildStdout::ClosedByReader);
  EXPECT_EQ(run.process.exitCode, 101);
  EXPECT_NE(run.process.err, "");
  ExpectSteamReleasedIfInitialised(run, GetParam().initialises);
}

INSTANTIATE_TEST_SUITE_P(Table, ClosedStdoutTest, kScenarios);

class MissingStdoutTest : public ::testing::TestWithParam<StdoutCase> {};

TEST_P(MissingStdoutTest, RunsToTheEndWithStatus0) {
  const WebpassRun run = RunWebpass(GetParam().script, ChildStdout::Missing);
  EXPECT_EQ(run.process.exitCode, 0);
  // Only a Steam that did not come up says why.
  EXPECT_EQ(run.process.err.empty(), GetParam().initialises) << run.process.err;
  ExpectSteamReleasedIfInitialised(run, GetParam().initialises);
  if (GetParam().initialises) {
    EXPECT_EQ(run.Count("SteamAPI_ISteamUser_GetAuthTicketForWebApi"), 1U);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, MissingStdoutTest, kScenarios);

}  // namespace
