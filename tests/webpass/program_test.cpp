// The program's one error boundary: whatever goes wrong ends in status 101
// with one line on standard error, and nothing escapes.
#include "program.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "collecting_sink.h"
#include "fake_environment.h"

namespace {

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

TEST(ProgramTest, StandardExceptionEndsInStatus101WithItsMessage) {
  ThrowingEnvironment environment(std::runtime_error("out of luck"));
  Streams streams;
  EXPECT_EQ(RunProgram(environment, streams.output, streams.errors), 101);
  EXPECT_EQ(streams.output.text, "");
  EXPECT_EQ(streams.errors.text, "webpass: out of luck\n");
}

TEST(ProgramTest, ExceptionOfAnyOtherTypeEndsInStatus101WithALine) {
  ThrowingEnvironment environment(42);
  Streams streams;
  EXPECT_EQ(RunProgram(environment, streams.output, streams.errors), 101);
  EXPECT_EQ(streams.output.text, "");
  ASSERT_TRUE(streams.errors.text.starts_with("webpass: ")) << streams.errors.text;
  EXPECT_GT(streams.errors.text.size(), std::string("webpass: \n").size());
  EXPECT_TRUE(streams.errors.text.ends_with("\n"));
  EXPECT_EQ(streams.errors.text.find('\n'), streams.errors.text.size() - 1) << "more than one line";
}

TEST(ProgramTest, EnvironmentThatCannotBeSetEndsInStatus101) {
  FakeEnvironment environment;
  environment.refused = {"SteamGameId"};
  Streams streams;
  EXPECT_EQ(RunProgram(environment, streams.output, streams.errors), 101);
  EXPECT_EQ(streams.output.text, "");
  EXPECT_EQ(streams.errors.text, "webpass: cannot set SteamAppId and SteamGameId in the environment\n");
}

}  // namespace
