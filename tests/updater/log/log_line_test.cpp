// A log line out of its pieces: texts taken to their own length, numbers in
// decimal however many digits they have.
#include "log_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string_view>

namespace {

TEST(LogLine, JoinsTextsAndNumbersAsWritten) {
  // A view into a longer text ends where the view does, not at a terminator.
  constexpr std::string_view kCallsNamed = "rename to app.asar";
  const std::string_view call = kCallsNamed.substr(0, 6);
  EXPECT_EQ(LogLine({"Attempt ", std::uint64_t{1}, " failed (", call, ": error ", std::uint64_t{5}, ")\n"}),
            "Attempt 1 failed (rename: error 5)\n");
  EXPECT_EQ(LogLine({std::uint64_t{0}, "|", std::numeric_limits<std::uint64_t>::max(), "|", std::string_view()}),
            "0|18446744073709551615|");
  EXPECT_EQ(LogLine({}), "");
}

}  // namespace
