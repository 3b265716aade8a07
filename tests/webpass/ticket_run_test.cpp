#include "ticket_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collecting_sink.h"
#include "fake_environment.h"
#include "named_case.h"

namespace {

using test_support::PrintTo;

struct RefusalCase {
  const char* name;
  std::string refused;
  std::vector<std::string> expectedAttempts;
};

class EnvironmentRefusedTest : public ::testing::TestWithParam<RefusalCase> {};

// Steam is never reached in these runs: an initialisation would be traced by
// the stand-in library this program is linked with, and would write a line.
TEST_P(EnvironmentRefusedTest, StopsBeforeSteamWithoutAResultLine) {
  FakeEnvironment environment;
  environment.refused = {GetParam().refused};
  CollectingSink sink;
  LineWriter output(sink);
  const TicketConfig config{730, "zarven-auth"};
  EXPECT_EQ(RunTicketAcquisition(config, environment, output), RunOutcome::EnvironmentNotSet);
  EXPECT_EQ(sink.text, "");
  EXPECT_EQ(environment.setAttempts, GetParam().expectedAttempts);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EnvironmentRefusedTest,
    ::testing::Values(RefusalCase{.name = "SteamAppId", .refused = "SteamAppId", .expectedAttempts = {"SteamAppId"}},
                      RefusalCase{.name = "SteamGameId",
                                  .refused = "SteamGameId",
                                  .expectedAttempts = {"SteamAppId", "SteamGameId"}}));

}  // namespace
