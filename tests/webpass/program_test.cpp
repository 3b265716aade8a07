// The program's one error boundary: whatever goes wrong ends in status 101
// with one line on standard error, and nothing escapes. A Steam that does not
// come up is an outcome, status 0, with its reason on standard error.
#include "program.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "collecting_sink.h"
#include "fake_environment.h"
#include "named_case.h"
#include "scripted_steam.h"

namespace {

using test_support::PrintTo;

// Throws from its first read, before Steam is ever reached.
template <typename Thrown>
class ThrowingEnvironment final : public Environment {
 public:
  explicit ThrowingEnvironment(Thrown thrown) : thrown_(thrown) {}
  std::optional<std::string> Read(const char*) const override { throw thrown_; }
  [[nodiscard]] bool Set(const char*, const std::string&) override { return true; }

 private:
  Thrown thrown_;
};

struct Streams {
  CollectingSink output;
  CollectingSink errors;
};

// The program over a scripted Steam client and clock.
struct Program {
  explicit Program(SteamScript script = {}) : steam(timeline, std::move(script)) {}
  int Run(Environment& environment) { return RunProgram(environment, steam, clock, streams.output, streams.errors); }

  Timeline timeline;
  FakeClock clock{timeline};
  ScriptedSteam steam;
  Streams streams;
};

TEST(ProgramTest, StandardExceptionEndsInStatus101WithItsMessage) {
  ThrowingEnvironment environment(std::runtime_error("out of luck"));
  Program program;
  const Streams& streams = program.streams;
  EXPECT_EQ(program.Run(environment), 101);
  EXPECT_EQ(streams.output.text, "");
  EXPECT_EQ(streams.errors.text, "webpass: out of luck\n");
}

TEST(ProgramTest, ExceptionOfAnyOtherTypeEndsInStatus101WithALine) {
  ThrowingEnvironment environment(42);
  Program program;
  const Streams& streams = program.streams;
  EXPECT_EQ(program.Run(environment), 101);
  EXPECT_EQ(streams.output.text, "");
  ASSERT_TRUE(streams.errors.text.starts_with("webpass: ")) << streams.errors.text;
  EXPECT_GT(streams.errors.text.size(), std::string("webpass: \n").size());
  EXPECT_TRUE(streams.errors.text.ends_with("\n"));
  EXPECT_EQ(streams.errors.text.find('\n'), streams.errors.text.size() - 1) << "more than one line";
}

TEST(ProgramTest, EnvironmentThatCannotBeSetEndsInStatus101) {
  FakeEnvironment environment;
  environment.refused = {"SteamGameId"};
  Program program;
  EXPECT_EQ(program.Run(environment), 101);
  EXPECT_EQ(program.streams.output.text, "");
  EXPECT_EQ(program.streams.errors.text, "webpass: cannot set SteamAppId and SteamGameId in the environment\n");
  EXPECT_TRUE(program.timeline.events.empty()) << "Steam was asked";
}

struct NotRunningCase {
  const char* name;
  int result;
  const char* message;  // what the library wrote into its buffer
  const char* errors;
};

class NotRunningTest : public ::testing::TestWithParam<NotRunningCase> {};

// Standard output carries the result line alone, as in every outcome.
TEST_P(NotRunningTest, ReasonOnStandardErrorStatus0) {
  FakeEnvironment environment;
  Program program({.initFailure = SteamInitFailure{GetParam().result, GetParam().message}});
  EXPECT_EQ(program.Run(environment), 0);
  EXPECT_EQ(program.streams.output.text, "{\"ok\":false,\"code\":\"NOT_RUNNING\"}\n");
  EXPECT_EQ(program.streams.errors.text, GetParam().errors);
  EXPECT_EQ(program.timeline.Matching("shutdown").size(), 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NotRunningTest,
    ::testing::Values(
        NotRunningCase{"WithMessage", 1, "SteamAPI_Init(): Steam is not running",
                       "webpass: Steam did not initialise (result 1): SteamAPI_Init(): Steam is not running\n"},
        NotRunningCase{"WithoutMessage", 3, "", "webpass: Steam did not initialise (result 3)\n"}));

// Whole runs show each fallback (webpass_environment_test); here, that a
// value holding line breaks still gives one line, and the run goes on as for
// any app id.
TEST(ProgramTest, UnusableAppIdWithLineBreaksIsNamedOnOneLine) {
  FakeEnvironment environment;
  environment.variables["STEAM_APPID"] = "5\r\n7";
  Program program;
  EXPECT_EQ(program.Run(environment), 0);
  EXPECT_NE(program.streams.output.text.find("\n{\"ok\":true,"), std::string::npos) << program.streams.output.text;
  EXPECT_EQ(program.streams.errors.text, "webpass: STEAM_APPID \"5??7\" is not an app id; using 480\n");
  EXPECT_EQ(environment.variables["SteamAppId"], "480");
}

TEST(ProgramTest, NotRunningWithStandardErrorGoneStillEndsWithStatus0) {
  FakeEnvironment environment;
  Timeline timeline;
  FakeClock clock(timeline);
  ScriptedSteam steam(timeline, {.initFailure = SteamInitFailure{1, "no client"}});
  CollectingSink output;
  TimelineSink errors(timeline);
  errors.refuses = true;
  EXPECT_EQ(RunProgram(environment, steam, clock, output, errors), 0);
  EXPECT_EQ(output.text, "{\"ok\":false,\"code\":\"NOT_RUNNING\"}\n");
}

TEST(ProgramTest, StandardOutputRefusedAfterInitialisationShutsSteamDownOnceAndEndsIn101) {
  FakeEnvironment environment;
  Timeline timeline;
  FakeClock clock(timeline);
  ScriptedSteam steam(timeline, {});
  TimelineSink output(timeline);
  output.refuses = true;
  CollectingSink errors;
  EXPECT_EQ(RunProgram(environment, steam, clock, output, errors), 101);
  EXPECT_EQ(timeline.Matching("shutdown").size(), 1U);
  EXPECT_EQ(errors.text, "webpass: cannot write standard output (system error 232)\n");
}

}  // namespace
