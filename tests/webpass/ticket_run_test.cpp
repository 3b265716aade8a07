#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "collecting_sink.h"
#include "ticket_run.h"

namespace {

std::vector<std::string> g_variablesSet;

bool RefuseSteamAppId(const char* name, const std::string&) {
  g_variablesSet.emplace_back(name);
  return std::string(name) != "SteamAppId";
}

bool RefuseSteamGameId(const char* name, const std::string&) {
  g_variablesSet.emplace_back(name);
  return std::string(name) != "SteamGameId";
}

struct RefusalCase {
  const char* name;
  EnvironmentSetter setter;
  std::vector<std::string> expectedAttempts;
  // CTest names each case by what this prints.
  friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class EnvironmentRefusedTest : public ::testing::TestWithParam<RefusalCase> {};

// Steam is never reached in these runs: an initialisation would be traced by
// the stand-in library this program is linked with, and would write a line.
TEST_P(EnvironmentRefusedTest, StopsBeforeSteamWithoutAResultLine) {
  g_variablesSet.clear();
  CollectingSink sink;  // in these tests nothing should be written
  LineWriter output(sink);
  const TicketConfig config{730, "zarven-auth"};
  EXPECT_EQ(RunTicketAcquisition(config, output, GetParam().setter), RunOutcome::EnvironmentNotSet);
  EXPECT_EQ(sink.text, "");
  EXPECT_EQ(g_variablesSet, GetParam().expectedAttempts);
}

INSTANTIATE_TEST_SUITE_P(Table, EnvironmentRefusedTest,
                         ::testing::Values(RefusalCase{"SteamAppId", RefuseSteamAppId, {"SteamAppId"}},
                                           RefusalCase{
                                               "SteamGameId", RefuseSteamGameId, {"SteamAppId", "SteamGameId"}}));

}  // namespace
