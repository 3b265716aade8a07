// Reading one environment variable through GetEnvironmentVariableW's
// contract, against a scripted stand-in for that call.
#include "variable_query.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "named_case.h"
#include "system_code_text.h"

namespace {

using test_support::PrintTo;

// What the variable is at one call: a value, or an error the call fails with.
struct VariableState {
  std::wstring value;
  SystemCode error = kErrorSuccess;
};

// Answers call n from states[n] (the last state once they run out), as
// GetEnvironmentVariableW does: 0 for an empty value with the last error left
// alone, the size needed (terminator included) when the buffer is too small,
// else the length copied.
class ScriptedQuery {
 public:
  explicit ScriptedQuery(std::vector<VariableState> states) : states_(std::move(states)) {}

  VariableQueryResult operator()(std::span<wchar_t> buffer) {
    ++calls;
    const VariableState& state = states_[std::min(calls, states_.size()) - 1];
    if (state.error != kErrorSuccess) return {0, state.error};
    const auto length = static_cast<std::uint32_t>(state.value.size());
    if (length == 0) return {0, kErrorSuccess};
    if (length + 1 > buffer.size()) return {length + 1, kErrorSuccess};
    std::copy(state.value.begin(), state.value.end(), buffer.begin());
    buffer[length] = L'\0';
    return {length, kErrorSuccess};
  }

  std::size_t calls = 0;

 private:
  std::vector<VariableState> states_;
};

struct QueryCase {
  const char* name;
  std::vector<VariableState> states;
  std::optional<std::wstring> expected;
  std::size_t expectedCalls;
};

class VariableQueryTest : public ::testing::TestWithParam<QueryCase> {};

TEST_P(VariableQueryTest, WholeValueOrNothing) {
  ScriptedQuery query(GetParam().states);
  EXPECT_EQ(QueryWholeVariable(std::ref(query)), GetParam().expected);
  EXPECT_EQ(query.calls, GetParam().expectedCalls);
}

const std::wstring kLong(300, L'x');
const std::wstring kLonger(5000, L'y');

INSTANTIATE_TEST_SUITE_P(
    Table, VariableQueryTest,
    ::testing::Values(QueryCase{.name = "NotFound",
                                .states = {{.error = kErrorEnvvarNotFound}},
                                .expected = std::nullopt,
                                .expectedCalls = 1},
                      // Not "not found", but the value is just as unknown: the default applies.
                      QueryCase{.name = "ReadFailed",
                                .states = {{.error = kErrorNotEnoughMemory}},
                                .expected = std::nullopt,
                                .expectedCalls = 1},
                      QueryCase{.name = "Empty", .states = {{.value = L""}}, .expected = L"", .expectedCalls = 1},
                      QueryCase{.name = "Short", .states = {{.value = L"730"}}, .expected = L"730", .expectedCalls = 1},
                      QueryCase{.name = "FillsTheFirstBufferButTheTerminator",
                                .states = {{.value = std::wstring(64, L'z')}},
                                .expected = std::wstring(64, L'z'),
                                .expectedCalls = 2},
                      QueryCase{.name = "Long", .states = {{.value = kLong}}, .expected = kLong, .expectedCalls = 2},
                      QueryCase{.name = "GrowsBetweenCalls",
                                .states = {{.value = kLong}, {.value = kLonger}},
                                .expected = kLonger,
                                .expectedCalls = 3},
                      QueryCase{.name = "ShrinksBetweenCalls",
                                .states = {{.value = kLong}, {.value = L"short"}},
                                .expected = L"short",
                                .expectedCalls = 2},
                      QueryCase{.name = "RemovedBetweenCalls",
                                .states = {{.value = kLong}, {.error = kErrorEnvvarNotFound}},
                                .expected = std::nullopt,
                                .expectedCalls = 2},
                      QueryCase{.name = "FailsOnTheSecondCall",
                                .states = {{.value = kLong}, {.error = kErrorNotEnoughMemory}},
                                .expected = std::nullopt,
                                .expectedCalls = 2}));

}  // namespace
