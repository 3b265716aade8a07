/*
 * Runs CheckArchive over archives and compares the verdict it gives. The structure and integrity
 * rows lay out an archive from header text and file data, and prefix rows overwrite size fields in
 * a finished one; the table test hands each to a fresh MemoryArchiveReader through Check.
 * Integrity computes matching hashes unless told otherwise, so a row can spoil one value and leave
 * the rest right. A second table does the same for fixture files on disk. The remaining tests call
 * CheckArchive themselves, with readers that count, refuse or fail reads, to pin down what is read
 * and how an error comes back.
 */
#include "archive_check.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "archive_fixtures.h"
#include "memory_archive_reader.h"
#include "named_case.h"
#include "sha256.h"
#include "system_codes.h"

namespace {

using test_support::PrintTo;

// Turns a verdict into text, so that a failed comparison shows words instead of the bytes of an
// enum. The switch has no default, and a value outside the three falls through to the question
// mark.
const char* VerdictName(ArchiveVerdict verdict) {
  switch (verdict) {
    case ArchiveVerdict::Usable:
      return "usable";
    case ArchiveVerdict::Damaged:
      return "damaged";
    case ArchiveVerdict::CheckFailed:
      return "check failed";
  }
  return "?";
}

// Keeps only the verdict; tests that need the error, the header's digest or the reader's counts
// call CheckArchive directly.
ArchiveVerdict Check(std::string_view archive) {
  MemoryArchiveReader reader(archive);
  return CheckArchive(reader).verdict;
}

// Overwrites four bytes in place, lowest first: 0x01020304 at 4 puts 04 03 02 01 into bytes 4 to
// 7. The string must already reach to at + 4, as nothing here grows it or checks the range.
void PutLittleEndian32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

std::string HashHex(std::string_view bytes) {
  // Hashes in one update and writes each byte as two lowercase digits, high half first, so 0x6c
  // becomes "6c". The case matters: the rows with an uppercase hash expect a refusal.
  const Sha256Algorithm algorithm;
  Sha256 hash(algorithm);
  hash.Update({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  const auto digest = hash.Finish();
  // Throwing keeps a failed hash from ending up in a row as if it were an expected value.
  if (!digest) throw std::runtime_error("SHA-256 failed");
  std::string hex;
  for (const std::uint8_t byte : *digest) {
    hex += "0123456789abcdef"[byte >> 4];
    hex += "0123456789abcdef"[byte & 15];
  }
  return hex;
}

// SHA256 integrity of `bytes` in blocks of `blockSize`, as JSON; `blocks`
// and `hash` replace what the bytes would give.
std::string Integrity(std::string_view bytes, std::size_t blockSize, std::vector<std::string> blocks = {},
                      std::string hash = {}) {
  // An empty list means "compute them", so a row that wants no blocks at all has to write its JSON
  // by hand. The same goes for an empty `hash` below.
  if (blocks.empty()) {
    // The second condition gives empty input one block, the hash of no bytes. Twelve bytes in
    // blocks of 5 start at 0, 5 and 10, the last block holding 2 bytes; ten bytes give two blocks
    // and no empty third. A block size of 0 would never leave start 0, which is why that row
    // writes its JSON itself.
    for (std::size_t start = 0; start < bytes.size() || start == 0; start += blockSize) {
      blocks.push_back(HashHex(bytes.substr(start, blockSize)));
    }
  }
  if (hash.empty()) hash = HashHex(bytes);
  std::string json =
      R"({"algorithm":"SHA256","hash":")" + hash + R"(","blockSize":)" + std::to_string(blockSize) + R"(,"blocks":[)";
  // The values go in unescaped, which suits hex digits; a quote or backslash in one would break
  // the JSON.
  for (std::size_t i = 0; i < blocks.size(); ++i) json += (i == 0 ? "\"" : ",\"") + blocks[i] + "\"";
  return json + "]}";
}

// The entry goes in as raw JSON, neither quoted nor checked, so a row can also pass something that
// is no object, such as the number 1.
std::string OneFile(std::string_view entry) { return R"({"files":{"a":)" + std::string(entry) + "}}"; }

std::string Uppercase(std::string text) {
  // The inner cast matters because toupper is undefined for a negative char.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A root object holding `arrays` nested arrays: 1 + `arrays` deep, as Chromium counts.
std::string Nested(std::size_t arrays) {
  // The arrays sit under a key the check does not know, beside a valid empty "files", so depth
  // alone decides the verdict: Nested(198) is 199 deep and usable, Nested(199) is 200 deep and
  // damaged.
  return R"({"files":{},"x":)" + std::string(arrays, '[') + std::string(arrays, ']') + "}";
}

// Twelve bytes. Sizes, offsets and block splits in the rows are worked out from this length, so
// changing the text means going through all of them.
constexpr std::string_view kData = "hello world!";

// One row: the bytes of a complete archive file and the verdict CheckArchive must give for them.
// The name describes the row and may hold spaces, as it does not become the test's name.
struct ArchiveCase {
  std::string name;
  std::string archive;
  ArchiveVerdict expected;
};

// Rows about the header's JSON and the place each file claims in the data. None carries integrity
// values, so a refusal comes from the structure alone.
std::vector<ArchiveCase> StructureCases() {
  using enum ArchiveVerdict;
  const std::string data(kData);
  // The wrapping rows catch a bound that adds before it compares: offset 2^64 - 1 plus size 12
  // wraps to 11, which would seem to fit in 12 bytes. Size 2^64 - 1 at offset 1 wraps to 0 in the
  // same way. The last row puts 12 more bytes between the JSON and the data, so its file fits only
  // if the data is taken to start after the whole header.
  return {
      {"file ending at the data's end", LayOutArchive(OneFile(R"({"size":12,"offset":"0"})"), data), Usable},
      {"file one byte past the end", LayOutArchive(OneFile(R"({"size":12,"offset":"1"})"), data), Damaged},
      {"offset that wraps past 2^64", LayOutArchive(OneFile(R"({"size":12,"offset":"18446744073709551615"})"), data),
       Damaged},
      {"offset beyond 64 bits", LayOutArchive(OneFile(R"({"size":1,"offset":"18446744073709551616"})"), data), Damaged},
      {"size that wraps past 2^64", LayOutArchive(OneFile(R"({"size":18446744073709551615,"offset":"1"})"), data),
       Damaged},
      {"offset in hex", LayOutArchive(OneFile(R"({"size":1,"offset":"0x1"})"), data), Damaged},
      {"negative offset", LayOutArchive(OneFile(R"({"size":1,"offset":"-1"})"), data), Damaged},
      {"empty offset", LayOutArchive(OneFile(R"({"size":1,"offset":""})"), data), Damaged},
      {"offset as a number", LayOutArchive(OneFile(R"({"size":1,"offset":0})"), data), Damaged},
      {"negative size", LayOutArchive(OneFile(R"({"size":-1,"offset":"0"})"), data), Damaged},
      {"fractional size", LayOutArchive(OneFile(R"({"size":1.5,"offset":"0"})"), data), Damaged},
      {"size as text", LayOutArchive(OneFile(R"({"size":"1","offset":"0"})"), data), Damaged},
      {"no size", LayOutArchive(OneFile(R"({"offset":"0"})"), data), Damaged},
      {"no offset", LayOutArchive(OneFile(R"({"size":1})"), data), Damaged},
      // Electron reads "size" as a 32-bit int, also for a file outside the archive.
      {"size 2^31 - 1", LayOutArchive(OneFile(R"({"size":2147483647,"unpacked":true})"), data), Usable},
      {"size 2^31", LayOutArchive(OneFile(R"({"size":2147483648,"unpacked":true})"), data), Damaged},
      {"unpacked file, data outside", LayOutArchive(OneFile(R"({"size":999,"unpacked":true})"), data), Usable},
      {"link", LayOutArchive(OneFile(R"({"link":"b/c"})"), data), Usable},
      {"unknown keys of any type",
       LayOutArchive(OneFile(R"({"size":1,"offset":"0","executable":true,"x":[{"y":null}],"z":-1.5})"), data), Usable},
      {"empty folders only", LayOutArchive(R"({"files":{"a":{"files":{}}}})", ""), Usable},
      {"Cyrillic and emoji names",
       LayOutArchive(R"({"files":{"Привет":{"files":{"🚀.js":{"size":1,"offset":"0"}}}}})", data), Usable},
      {"root that is a file", LayOutArchive(R"({"size":0,"offset":"0"})", data), Damaged},
      {"root that is an array", LayOutArchive("[]", data), Damaged},
      {"files that are an array", LayOutArchive(R"({"files":[]})", data), Damaged},
      {"entry that is a number", LayOutArchive(OneFile("1"), data), Damaged},
      {"text after the JSON", LayOutArchive(R"({"files":{}} x)", data), Damaged},
      {"two JSON values", LayOutArchive(R"({"files":{}}{"files":{}})", data), Damaged},
      {"NUL inside the header", LayOutArchive(std::string(R"({"files":{}})") + '\0' + " ", data), Damaged},
      // The parser checks the sequence before it meets the end of the text.
      {"header ending inside a UTF-8 sequence", LayOutArchive("{\"files\":{\"a long name \xf0", data), Damaged},
      {"name that is not UTF-8", LayOutArchive("{\"files\":{\"\xff\":{\"files\":{}}}}", data), Damaged},
      {"empty header", LayOutArchive("", data), Damaged},
      {"nested 199 deep, the deepest Chromium reads", LayOutArchive(Nested(198), ""), Usable},
      {"nested 200 deep", LayOutArchive(Nested(199), ""), Damaged},
      {"nested 201 deep", LayOutArchive(Nested(200), ""), Damaged},
      {"nested a million deep", LayOutArchive(Nested(1'000'000), ""), Damaged},
      {"header payload longer than its string", LayOutArchive(OneFile(R"({"size":12,"offset":"0"})"), data, 12),
       Usable},
  };
}

// Rows about hashes. Where a row spoils one value, the entry's size and offset still fit the data,
// so the refusal has to come from comparing the hashes or from the integrity values themselves.
std::vector<ArchiveCase> IntegrityCases() {
  using enum ArchiveVerdict;
  const std::string data(kData);
  // Blocks of 5 split kData into "hello", " worl" and "d!".
  const std::string block0 = HashHex(kData.substr(0, 5));
  const std::string block1 = HashHex(kData.substr(5, 5));
  const std::string block2 = HashHex(kData.substr(10));
  // The hash of no bytes, which stands for the extra last block when a file's length is a multiple
  // of the block size.
  const std::string emptyBlock = HashHex("");
  // Enough bytes that the whole hash runs beside the blocks'.
  std::string large(200'000, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7919 >> 5);
  // The size in the JSON is written out, so it has to change together with the length of `large`.
  // Blocks of 65,536 bytes split these 200,000 into three full ones and a last one of 3,392.
  const auto largeArchive = [&](const std::string& integrity) {
    return LayOutArchive(OneFile(R"({"size":200000,"offset":"0","integrity":)" + integrity + "}"), large);
  };
  // Only the length of `bytes` goes into the entry; the archive holds kData whole whatever is
  // passed. The offset must therefore be where `bytes` begins in kData: kData.substr(1) belongs
  // with offset 1 and gets size 11.
  const auto withIntegrity = [&](std::string_view bytes, std::size_t offset, const std::string& integrity) {
    return LayOutArchive(OneFile(R"({"size":)" + std::to_string(bytes.size()) + R"(,"offset":")" +
                                 std::to_string(offset) + R"(","integrity":)" + integrity + "}"),
                         data);
  };
  // Passing blocks leaves the whole hash right, and passing a whole hash leaves the blocks right,
  // so each kind of comparison is tested without help from the other. In the rows with shared
  // bytes all hashes match and only the overlap can refuse them: "b" covers bytes 2 to 6 inside
  // "a", or bytes 3 to 9 where "a" ends after byte 4. An empty file at the same offset as another
  // shares no byte and is accepted.
  return {
      {"matching, one block", withIntegrity(kData, 0, Integrity(kData, 4 << 20)), Usable},
      {"matching, three blocks", withIntegrity(kData, 0, Integrity(kData, 5)), Usable},
      {"whole hash of other bytes", withIntegrity(kData.substr(1), 1, Integrity(kData.substr(0, 11), 4 << 20)),
       Damaged},
      {"one block whose hash is not the file's", withIntegrity(kData, 0, Integrity(kData, 4 << 20, {block0})), Damaged},
      {"one block hash wrong", withIntegrity(kData, 0, Integrity(kData, 5, {block0, block0, block2})), Damaged},
      {"last block hash alone wrong", withIntegrity(kData, 0, Integrity(kData, 5, {block0, block1, block0})), Damaged},
      {"a block missing", withIntegrity(kData, 0, Integrity(kData, 5, {block0, block1})), Damaged},
      {"a block too many", withIntegrity(kData, 0, Integrity(kData, 5, {block0, block1, block2, emptyBlock})), Damaged},
      {"empty block after full blocks, as the tool writes",
       withIntegrity(kData.substr(0, 10), 0, Integrity(kData.substr(0, 10), 5, {block0, block1, emptyBlock})), Usable},
      {"full blocks without the empty one",
       withIntegrity(kData.substr(0, 10), 0, Integrity(kData.substr(0, 10), 5, {block0, block1})), Usable},
      {"matching, many blocks hashed beside the whole", largeArchive(Integrity(large, 65'536)), Usable},
      {"blocks matching, whole hash wrong", withIntegrity(kData, 0, Integrity(kData, 5, {}, HashHex("other"))),
       Damaged},
      {"blocks matching, whole hash wrong, hashed beside the blocks",
       largeArchive(Integrity(large, 65'536, {}, HashHex(kData))), Damaged},
      {"empty file at the data's end", withIntegrity("", kData.size(), Integrity("", 4 << 20)), Usable},
      {"empty file at the data's end, hash wrong",
       withIntegrity("", kData.size(), Integrity("", 4 << 20, {emptyBlock}, block0)), Damaged},
      {"empty file at the data's end, block hash wrong",
       withIntegrity("", kData.size(), Integrity("", 4 << 20, {block0})), Damaged},
      {"empty file with no block",
       withIntegrity("", kData.size(),
                     R"({"algorithm":"SHA256","hash":")" + emptyBlock + R"(","blockSize":4194304,"blocks":[]})"),
       Damaged},
      // Electron compares the hex text it computes, which is lowercase.
      {"hash in uppercase",
       withIntegrity(kData, 0, Integrity(kData, 4 << 20, {HashHex(kData)}, Uppercase(HashHex(kData)))), Damaged},
      {"block hash in uppercase", withIntegrity(kData, 0, Integrity(kData, 5, {block0, Uppercase(block1), block2})),
       Damaged},
      // Electron reads "blockSize" as a 32-bit int.
      {"block size 2^31 - 1", withIntegrity(kData, 0, Integrity(kData, 2147483647)), Usable},
      {"block size 2^31", withIntegrity(kData, 0, Integrity(kData, 2147483648)), Damaged},
      {"block size 0",
       withIntegrity(
           kData, 0,
           R"({"algorithm":"SHA256","hash":")" + HashHex(kData) + R"(","blockSize":0,"blocks":[")" + block0 + "\"]}"),
       Damaged},
      {"hash that is not hex",
       withIntegrity(kData, 0, R"({"algorithm":"SHA256","hash":"xyz","blockSize":5,"blocks":[]})"), Damaged},
      {"unpacked file's integrity is not the archive's",
       LayOutArchive(OneFile(R"({"size":3,"unpacked":true,"integrity":)" + Integrity("abc", 5, {emptyBlock}) + "}"),
                     data),
       Usable},
      {"another algorithm, checked as if it had none",
       withIntegrity(kData, 0, R"({"algorithm":"SHA512","hash":"00","blockSize":0,"blocks":[1]})"), Usable},
      {"integrity that is not an object", withIntegrity(kData, 0, "\"SHA256\""), Usable},
      // Hashing shared bytes once per file would let a small header make the check run without end.
      {"two files sharing bytes, both matching",
       LayOutArchive(R"({"files":{"a":{"size":12,"offset":"0","integrity":)" + Integrity(kData, 5) +
                         R"(},"b":{"size":5,"offset":"2","integrity":)" + Integrity(kData.substr(2, 5), 4) + "}}}",
                     data),
       Damaged},
      {"two files sharing bytes, the later one ending last, both matching",
       LayOutArchive(R"({"files":{"a":{"size":5,"offset":"0","integrity":)" + Integrity(kData.substr(0, 5), 4) +
                         R"(},"b":{"size":7,"offset":"3","integrity":)" + Integrity(kData.substr(3, 7), 4) + "}}}",
                     data),
       Damaged},
      {"an empty file where the next one starts, as the tool writes",
       LayOutArchive(R"({"files":{"a":{"size":12,"offset":"0","integrity":)" + Integrity(kData, 5) +
                         R"(},"b":{"size":0,"offset":"0","integrity":)" + Integrity("", 4) + "}}}",
                     data),
       Usable},
  };
}

// Rows about the four 32-bit fields in front of the JSON: the constant 4 at byte 0, the header
// size at 4, the payload size at 8 and the string length at 12. The JSON itself stays valid, so a
// refusal comes from the numbers.
std::vector<ArchiveCase> PrefixCases() {
  using enum ArchiveVerdict;
  // The JSON is 40 bytes long, so the fields read 4, 48, 44 and 40, and the archive has 16 + 40 +
  // 12 = 68 bytes.
  const std::string valid = LayOutArchive(OneFile(R"({"size":12,"offset":"0"})"), std::string(kData));
  // Changes one field in a copy and leaves the others as they were, so the changed one also
  // disagrees with its neighbours.
  const auto with = [&](std::size_t at, std::uint32_t value) {
    std::string bytes = valid;
    PutLittleEndian32(bytes, at, value);
    return bytes;
  };
  // The 8 is for the first two fields, which the header size does not count: 68 - 12 - 8 = 48. The
  // row with headerSize - 7 claims a string of 41 bytes where 40 follow the length field.
  const auto headerSize = static_cast<std::uint32_t>(valid.size() - kData.size() - 8);
  // Header size, payload size and string length that agree, so that one bound alone refuses them.
  const auto withHeader = [](std::string bytes, std::uint32_t size, std::uint32_t stringLength) {
    // The size must be at least 4, or the payload size below would wrap.
    PutLittleEndian32(bytes, 4, size);
    PutLittleEndian32(bytes, 8, size - 4);
    PutLittleEndian32(bytes, 12, stringLength);
    return bytes;
  };
  // Here the JSON is 12 bytes and the archive 28, which gives a header size of 20. With 21 the
  // header would end at byte 29, one past the end, while the string of 12 still fits.
  const std::string noData = LayOutArchive(R"({"files":{}})", "");
  const auto noDataHeaderSize = static_cast<std::uint32_t>(noData.size() - 8);
  return {
      {"header reaching the file's end", noData, Usable},
      {"header one byte past the file's end", withHeader(noData, noDataHeaderSize + 1, 12), Damaged},
      {"header size 7, short of its own two fields", withHeader(valid, 7, 0), Damaged},
      {"first pickle not 4", with(0, 8), Damaged},
      {"header size past the file", with(4, static_cast<std::uint32_t>(valid.size())), Damaged},
      {"header size at the 32-bit limit", with(4, std::numeric_limits<std::uint32_t>::max()), Damaged},
      {"header size below its own fields", with(4, 4), Damaged},
      {"payload size not header size - 4", with(8, headerSize), Damaged},
      {"string longer than the header", with(12, headerSize - 7), Damaged},
      {"fewer than 16 bytes", valid.substr(0, 15), Damaged},
      {"nothing", "", Damaged},
  };
}

// Holds no state of its own; the three tables below share it, so one test body serves them all.
class ArchiveCheckTable : public testing::TestWithParam<ArchiveCase> {};

TEST_P(ArchiveCheckTable, Verdict) {
  // Compares the names by content, since EXPECT_EQ on two char pointers would compare addresses.
  EXPECT_STREQ(VerdictName(Check(GetParam().archive)), VerdictName(GetParam().expected));
}

// Without a name generator the tests are numbered by row, so a row inserted in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Structure, ArchiveCheckTable, testing::ValuesIn(StructureCases()));
INSTANTIATE_TEST_SUITE_P(Integrity, ArchiveCheckTable, testing::ValuesIn(IntegrityCases()));
INSTANTIATE_TEST_SUITE_P(Prefix, ArchiveCheckTable, testing::ValuesIn(PrefixCases()));

// One row: a file name inside ArchiveFixtureFolder and the verdict expected for that file.
struct FixtureCase {
  const char* name;
  ArchiveVerdict expected;
};

// Must list the folder's files exactly: the test below fails both for a row without a file and for
// a file without a row.
constexpr FixtureCase kFixtures[] = {
    {"valid-full.asar", ArchiveVerdict::Usable},
    {"valid-small.asar", ArchiveVerdict::Usable},
    {"valid-no-integrity.asar", ArchiveVerdict::Usable},
    {"valid-unknown-algorithm.asar", ArchiveVerdict::Usable},
    {"valid-only-folders.asar", ArchiveVerdict::Usable},
    {"broken-cut-one-byte.asar", ArchiveVerdict::Damaged},
    {"broken-cut-half.asar", ArchiveVerdict::Damaged},
    {"broken-cut-in-header.asar", ArchiveVerdict::Damaged},
    {"broken-cut-before-sizes.asar", ArchiveVerdict::Damaged},
    {"broken-flipped-byte.asar", ArchiveVerdict::Damaged},
    {"broken-flipped-last-byte.asar", ArchiveVerdict::Damaged},
    {"broken-header-not-json.asar", ArchiveVerdict::Damaged},
    {"broken-html-error-page.asar", ArchiveVerdict::Damaged},
    {"broken-random.asar", ArchiveVerdict::Damaged},
    {"broken-header-size-past-end.asar", ArchiveVerdict::Damaged},
    {"broken-block-hash.asar", ArchiveVerdict::Damaged},
    {"broken-offset-past-end.asar", ArchiveVerdict::Damaged},
    {"broken-offset-overflow.asar", ArchiveVerdict::Damaged},
    {"broken-nested-too-deep.asar", ArchiveVerdict::Damaged},
    {"valid-deepest.asar", ArchiveVerdict::Usable},
    {"broken-nested-200-deep.asar", ArchiveVerdict::Damaged},
};

TEST(ArchiveCheck, ArchivesOfTheArchiveTool) {
  std::set<std::string> listed;
  for (const FixtureCase& fixture : kFixtures) {
    SCOPED_TRACE(fixture.name);
    listed.insert(fixture.name);
    // A fixture that is not there makes ReadArchiveFixture throw, which ends the test at that row.
    EXPECT_STREQ(VerdictName(Check(ReadArchiveFixture(fixture.name))), VerdictName(fixture.expected));
  }
  // A fixture the generator makes but no row names would go untested.
  for (const auto& entry : std::filesystem::directory_iterator(ArchiveFixtureFolder())) {
    // Subfolders and other entries that are not files need no row.
    if (entry.is_regular_file()) {
      EXPECT_TRUE(listed.contains(entry.path().filename().string())) << entry.path();
    }
  }
}

TEST(ArchiveCheck, ReadsOnceFrontToBackInBoundedReads) {
  const std::string full = ReadArchiveFixture("valid-full.asar");
  // Goes to CheckArchive directly, because Check would drop the reader along with its counts.
  MemoryArchiveReader reader(full);
  ASSERT_EQ(CheckArchive(reader).verdict, ArchiveVerdict::Usable);
  // The reader serves bytes in order only: having served all of them, each was read once.
  EXPECT_EQ(reader.Position(), full.size());
  // Unsigned before the shifts: a byte promotes to int.
  const auto byteAt = [](const std::string& bytes, std::size_t index) -> std::uint32_t {
    return static_cast<std::uint8_t>(bytes[index]);
  };
  // The string length from byte 12, without its top byte; that is enough while the header stays
  // below 2^24 bytes.
  const std::uint32_t headerString = byteAt(full, 12) | byteAt(full, 13) << 8 | byteAt(full, 14) << 16;
  // The header string may be read in one piece, however long it is; no other read may ask for more
  // than kArchiveReadSize.
  EXPECT_LE(reader.LargestRead(), std::max<std::size_t>(headerString, kArchiveReadSize));

  // Without hashes to compare, nothing past the header needs reading.
  const std::string unhashed = ReadArchiveFixture("valid-no-integrity.asar");
  MemoryArchiveReader headerOnly(unhashed);
  ASSERT_EQ(CheckArchive(headerOnly).verdict, ArchiveVerdict::Usable);
  // The header size does not count the 8 bytes before it ends, so the file data starts at 8 plus
  // its value.
  const std::size_t headerEnd = 8 + (byteAt(unhashed, 4) | byteAt(unhashed, 5) << 8 | byteAt(unhashed, 6) << 16);
  EXPECT_EQ(headerOnly.Position(), headerEnd);
}

// Claims a size it does not hold: a check that reads past the prefix fails.
class HugeClaimReader final : public ArchiveReader {
 public:
  explicit HugeClaimReader(std::string prefix) : prefix_(std::move(prefix)) {}
  // 2^40 bytes, far more than the header claims, so that the comparison with the file's size
  // cannot be what refuses it.
  std::uint64_t Size() const override { return std::uint64_t{1} << 40; }
  SystemCode Read(std::span<std::uint8_t> buffer) override {
    ++reads_;
    // Serves one read, no longer than the prefix. A second gets an error in place of bytes, so the
    // test can tell a refusal made from the sizes from one made after reading on.
    if (reads_ > 1 || buffer.size() > prefix_.size()) return kErrorHandleEof;
    std::copy_n(prefix_.begin(), buffer.size(), buffer.begin());
    return kErrorSuccess;
  }

 private:
  std::string prefix_;
  int reads_ = 0;
};

TEST(ArchiveCheck, RefusesAHeaderAboveTheCapBeforeReadingIt) {
  std::string prefix(16, '\0');
  PutLittleEndian32(prefix, 0, 4);
  // The header size lies 4 above the cap, and the payload size and string length follow from it by
  // taking off 4 and 8. As the fields agree with each other, only the cap is left to refuse them.
  PutLittleEndian32(prefix, 4, kMaxArchiveHeaderSize + 4);
  PutLittleEndian32(prefix, 8, kMaxArchiveHeaderSize);
  PutLittleEndian32(prefix, 12, kMaxArchiveHeaderSize - 4);
  HugeClaimReader reader(prefix);
  EXPECT_EQ(CheckArchive(reader).verdict, ArchiveVerdict::Damaged);
}

// What Electron's integrity record holds: the header's JSON as stored, its
// padding and the pickle sizes left out (the digest is sha256sum's).
TEST(ArchiveCheck, GivesTheSha256OfTheHeaderAsStored) {
  // The JSON has 39 bytes, so one byte pads it to 40 and the 8 extra ones follow. A digest that
  // took in any of those 9 bytes would differ.
  const std::string archive = LayOutArchive(R"({"files":{"a":{"size":5,"offset":"0"}}})", "hello", 8);
  MemoryArchiveReader reader(archive);
  const ArchiveCheck check = CheckArchive(reader);
  ASSERT_EQ(check.verdict, ArchiveVerdict::Usable);
  // Depends on the header text alone: changing that text needs a new digest, changing the data or
  // the padding does not.
  const Sha256Digest expected = {0x6c, 0x40, 0x0f, 0x0a, 0x7a, 0x49, 0xc9, 0x32, 0xef, 0xec, 0x53,
                                 0x7a, 0x2d, 0x81, 0xcf, 0x7c, 0x60, 0x29, 0x85, 0xa0, 0x6e, 0x66,
                                 0x74, 0xf8, 0xd5, 0x69, 0xaa, 0x12, 0xd1, 0x63, 0xdf, 0x92};
  EXPECT_EQ(check.headerSha256, expected);
}

// Fails the n-th read with `error`, as a disk might.
class FailingReader final : public ArchiveReader {
 public:
  // The inner reader keeps only a view, so the bytes must outlive this object.
  FailingReader(std::string_view bytes, int failingRead) : inner_(bytes), failingRead_(failingRead) {}
  std::uint64_t Size() const override { return inner_.Size(); }
  SystemCode Read(std::span<std::uint8_t> buffer) override {
    // Counts from 1 and fails just that one read. The inner reader is not asked then, so its
    // position stays where it was.
    return ++reads_ == failingRead_ ? kErrorCrc : inner_.Read(buffer);
  }

 private:
  MemoryArchiveReader inner_;
  int failingRead_;
  int reads_ = 0;
};

TEST(ArchiveCheck, AFailedReadIsNoVerdictAndKeepsItsCode) {
  // The archive must be long enough for six reads, or the last value below would fail none of them
  // and the verdict would be usable.
  const std::string full = ReadArchiveFixture("valid-full.asar");
  // The prefix, the header string, its padding, the first and a later read of file data.
  for (const int failingRead : {1, 2, 3, 4, 6}) {
    SCOPED_TRACE(failingRead);
    FailingReader reader(full, failingRead);
    const ArchiveCheck check = CheckArchive(reader);
    // The bytes are those of a valid archive, so calling it damaged would blame the archive for
    // the disk's error.
    EXPECT_EQ(check.verdict, ArchiveVerdict::CheckFailed);
    EXPECT_EQ(check.error, kErrorCrc);
  }
}

}  // namespace
