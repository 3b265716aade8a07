// The integrity record as the packaging tools write it, and as Electron reads it.
#include "integrity_record.h"

#include <gtest/gtest.h>

#include <string>

#include "asar_entry_walk.h"
#include "named_case.h"

namespace {

using test_support::PrintTo;

// Any 32 bytes serve as the header's hash.
HeaderSha256 Digest() {
  HeaderSha256 digest{};
  for (std::size_t i = 0; i < digest.size(); ++i) digest[i] = static_cast<std::uint8_t>(0xa0 + i);
  return digest;
}
const std::string kHex = "a0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3b4b5b6b7b8b9babbbcbdbebf";
const std::string kUpperHex = "A0A1A2A3A4A5A6A7A8A9AAABACADAEAFB0B1B2B3B4B5B6B7B8B9BABBBCBDBEBF";
const std::string kOtherHex = "b0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3b4b5b6b7b8b9babbbcbdbebf";

std::string Entry(const std::string& file, const std::string& alg, const std::string& value) {
  return R"({"file":")" + file + R"(","alg":")" + alg + R"(","value":")" + value + R"("})";
}
const std::string kArchive = R"(resources\\app.asar)";
const std::string kEntry = Entry(kArchive, "SHA256", kHex);

// The entries as a JSON list.
std::string List(std::initializer_list<std::string> entries) {
  std::string list = "[";
  for (const std::string& entry : entries) list += (list.size() > 1 ? "," : "") + entry;
  return list + "]";
}

// The entry, beside a key that nests lists until the record is `depth` deep
// (the list and the entry count 2).
std::string Nested(std::size_t depth) {
  const std::size_t lists = depth - 2;
  return R"([{"more":)" + std::string(lists, '[') + std::string(lists, ']') + R"(,"file":"resources\\app.asar",)" +
         R"("alg":"SHA256","value":")" + kHex + R"("}])";
}

struct RecordCase {
  const char* name;
  std::string record;
  bool allows;
};

const RecordCase kRecords[] = {
    // As @electron/packager writes it.
    {"OneEntry", List({kEntry}), true},
    {"OneEntryOtherHash", List({Entry(kArchive, "SHA256", kOtherHex)}), false},
    {"UpperCaseHash", List({Entry(kArchive, "SHA256", kUpperHex)}), true},
    {"UpperCaseFileAndAlgorithm", List({Entry(R"(RESOURCES\\APP.ASAR)", "sha256", kHex)}), true},
    {"SeveralEntries", List({Entry(R"(resources\\other.asar)", "SHA256", kOtherHex), Entry(kArchive, "SHA256", kHex)}),
     true},
    {"OnlyOtherFiles", List({Entry(R"(resources\\other.asar)", "SHA256", kHex)}), false},
    {"ForwardSlash", List({Entry("resources/app.asar", "SHA256", kHex)}), false},
    {"OtherKeysBeside", R"([{"note":1,"file":"resources\\app.asar","alg":"SHA256","value":")" + kHex + R"(","x":[]}])",
     true},
    {"KeysInUpperCase", R"([{"FILE":"resources\\app.asar","ALG":"SHA256","VALUE":")" + kHex + R"("}])", false},
    {"WrongAlgorithm", List({Entry(kArchive, "SHA512", kHex)}), false},
    {"HashCutShort", List({Entry(kArchive, "SHA256", kHex.substr(2))}), false},
    {"HashNotAString", R"([{"file":"resources\\app.asar","alg":"SHA256","value":1}])", false},
    {"NoHash", R"([{"file":"resources\\app.asar","alg":"SHA256"}])", false},
    // Whichever of two entries Electron keeps, it must start.
    {"TwoEntriesOneWrong", List({Entry(kArchive, "SHA256", kHex), Entry(kArchive, "SHA256", kOtherHex)}), false},
    {"TwoEntriesFirstWrong", List({Entry(kArchive, "SHA256", kOtherHex), Entry(kArchive, "SHA256", kHex)}), false},
    {"TwoEntriesBothRight", List({Entry(kArchive, "SHA256", kHex), Entry(kArchive, "sha256", kUpperHex)}), true},
    {"EntryNestedInAList", List({List({kEntry})}), false},
    {"EntryUnderAKey", R"({"app":)" + kEntry + "}", false},
    {"FileAsAnObject", R"([{"file":{"path":"resources\\app.asar"},"alg":"SHA256","value":")" + kHex + R"("}])", false},
    {"NestedValuesPassedOver",
     R"([{"file":"resources\\app.asar","more":{"file":"x","alg":"MD5"},"alg":"SHA256","value":")" + kHex + R"("}])",
     true},
    {"EntriesNotObjects", R"([1,"resources\\app.asar",null,[]])", false},
    {"EmptyList", "[]", false},
    {"NotAList", Entry(kArchive, "SHA256", kHex), false},
    {"Empty", "", false},
    {"Malformed", "[" + kEntry, false},
    {"TrailingText", List({kEntry}) + "x", false},
    {"NotUtf8", List({kEntry, "\"\xff\""}), false},
    // Electron's JSON reader refuses the record as it refuses an archive header nested that deep.
    {"NestedToTheDeepestElectronReads", Nested(kMaxHeaderDepth), true},
    {"NestedOneDeeper", Nested(kMaxHeaderDepth + 1), false},
};

class IntegrityRecord : public testing::TestWithParam<RecordCase> {};

TEST_P(IntegrityRecord, AllowsOnlyThisHeader) {
  EXPECT_EQ(RecordAllows(GetParam().record, Digest()), GetParam().allows);
}

INSTANTIATE_TEST_SUITE_P(Table, IntegrityRecord, testing::ValuesIn(kRecords), testing::PrintToStringParamName());

// Read exactly as long as the resource is: no terminator follows it.
TEST(IntegrityRecord, ReadsNoFurtherThanItsLength) {
  const std::string record = List({kEntry});
  const std::string followed = record + "garbage";
  EXPECT_TRUE(RecordAllows(std::string_view(followed).substr(0, record.size()), Digest()));
}

}  // namespace
