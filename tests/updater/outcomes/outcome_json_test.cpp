// The table's texts as JSON strings. What the table holds is pinned by
// package/outcomes.json (the test OutcomeTable.PackageCopy).
#include "outcome_json.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "named_case.h"
#include "outcome_table.h"

namespace {

using test_support::PrintTo;

struct StringCase {
  const char* name;
  std::string text;
  std::string json;
};

const StringCase kStringCases[] = {
    {.name = "Plain", .text = "app.asar", .json = "\"app.asar\""},
    {.name = "Empty", .text = "", .json = "\"\""},
    {.name = "QuoteAndBackslash", .text = "..\\\"a\"", .json = "\"..\\\\\\\"a\\\"\""},
    {.name = "Apostrophe", .text = "archive's", .json = "\"archive's\""},
    {.name = "ControlCharacters", .text = {'\n', '\t', '\x1F', '\0'}, .json = "\"\\u000a\\u0009\\u001f\\u0000\""},
    {.name = "Utf8AsItIs", .text = "\xD0\xA4\xF0\x9F\x98\x80\x7F", .json = "\"\xD0\xA4\xF0\x9F\x98\x80\x7F\""},
};

class JsonStringOf : public testing::TestWithParam<StringCase> {};

TEST_P(JsonStringOf, Text) { EXPECT_EQ(JsonString(GetParam().text), GetParam().json); }

INSTANTIATE_TEST_SUITE_P(Table, JsonStringOf, testing::ValuesIn(kStringCases), testing::PrintToStringParamName());

// The package tells outcomes apart by name alone.
TEST(OutcomeTable, PackageNamesAreUnique) {
  std::set<std::string> names;
  // Counts each insertion, so a name repeated within a table or across both leaves the set
  // smaller: a, b, b gives 2 names against 3.
  std::size_t named = 0;
  for (const OutcomeRow& row : OutcomeRows()) {
    if (!row.packageName) continue;
    names.insert(row.packageName);
    ++named;
  }
  for (const PackageLine& line : PackageLines()) {
    if (!line.packageOutcome) continue;
    names.insert(line.packageOutcome);
    ++named;
  }
  EXPECT_EQ(names.size(), named);
  // With no names at all the comparison above would hold as 0 equals 0.
  EXPECT_GT(named, 0u);
}

}  // namespace
