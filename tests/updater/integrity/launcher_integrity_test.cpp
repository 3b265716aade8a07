// Reading the launcher's executable as Electron reads it and deciding, over
// executables laid out in memory as the linker and the resource tools lay
// them out.
#include "launcher_integrity.h"

#include <gtest/gtest.h>

#include <string>

#include "named_case.h"
#include "test_executable.h"

namespace {

using test_executable::Build;
using test_executable::Executable;
using test_executable::MemoryFile;
using test_executable::Resource;
using test_executable::Wire;
using test_support::PrintTo;

const HeaderSha256 kHeader{};  // all zero
// A record as the packaging tool writes it, for a header hashed as 64 `digit`s.
std::string RecordFor(char digit) {
  std::string record = R"([{"file":"resources\\app.asar","alg":"SHA256","value":")";
  record.append(64, digit);
  return record + R"("}])";
}
const std::string kCode(4096, '\x90');
const std::string kOn = kCode + Wire(true) + kCode;
const std::string kOff = kCode + Wire(false) + kCode;
const Resource kRecord{.data = RecordFor('0')};
const Resource kOtherRecord{.data = RecordFor('f')};

// The first piece read ends 1 MiB into the file.
constexpr std::size_t kPiece = std::size_t{1} << 20;
// `data` placed so that it starts `before` bytes before the end of the first piece.
std::string StartingBeforeThePieceEnds(const std::string& data, std::size_t before) {
  const std::size_t dataAt = Build({}).dataAt;
  return std::string(kPiece - before - dataAt, '\x90') + data + kCode;
}

// The bytes with the headers' section count raised to `count`.
std::string WithSectionCount(std::string bytes, char count) {
  bytes[64 + 6] = count;
  return bytes;
}

constexpr LauncherIntegrity kNotChecked{};
constexpr LauncherIntegrity kInstall{.decision = IntegrityDecision::Install};
constexpr LauncherIntegrity kRefuse{.decision = IntegrityDecision::Refuse};
constexpr LauncherIntegrity kBadImage{.error = kErrorBadExeFormat};

struct ImageCase {
  const char* name;
  std::string bytes;
  LauncherIntegrity integrity;
};

const ImageCase kImages[] = {
    {"FuseOff", Build({.data = kOff, .resource = kOtherRecord}).bytes, kNotChecked},
    {"FuseOnRecordMatches", Build({.data = kOn, .resource = kRecord}).bytes, kInstall},
    {"FuseOnRecordForAnotherArchive", Build({.data = kOn, .resource = kOtherRecord}).bytes, kRefuse},
    {"ThirtyTwoBitImage", Build({.data = kOn, .resource = kRecord, .pe32 = true}).bytes, kInstall},
    {"NoWire", Build({.data = kCode, .resource = kOtherRecord}).bytes, kNotChecked},
    // With the fuse on and no record Electron never starts.
    {"FuseOnNoResources", Build({.data = kOn}).bytes, kRefuse},
    {"FuseOnRecordOfMixedCaseType",
     Build({.data = kOn, .resource = Resource{.type = u"Integrity", .data = kRecord.data}}).bytes, kRefuse},
    {"FuseOnRecordOfAnotherName",
     Build({.data = kOn, .resource = Resource{.name = u"ELECTRONASAR2", .data = kRecord.data}}).bytes, kRefuse},
    {"FuseOnRecordInNoLanguage",
     Build({.data = kOn, .resource = Resource{.data = kRecord.data, .hasLanguage = false}}).bytes, kRefuse},
    // Appended data is never loaded: a wire there is not the one Electron reads.
    {"FuseOffInTheImageOnAfterIt",
     Build({.data = kOff, .resource = kOtherRecord, .appended = kCode + Wire(true)}).bytes, kNotChecked},
    {"WireOnlyAfterTheImage", Build({.data = kCode, .resource = kOtherRecord, .appended = Wire(true)}).bytes,
     kNotChecked},
    {"WireCutByTheImageEnd", Build({.data = kCode + Wire(true).substr(0, 40), .appended = Wire(true).substr(40)}).bytes,
     kNotChecked},
    // Read a piece at a time: a wire across two pieces is read whole.
    {"WireAcrossTheFirstPieceEnd",
     Build({.data = StartingBeforeThePieceEnds(Wire(true), 20), .resource = kOtherRecord}).bytes, kRefuse},
    {"WireEndingAtTheFirstPieceEnd",
     Build({.data = StartingBeforeThePieceEnds(Wire(true), Wire(true).size()), .resource = kOtherRecord}).bytes,
     kRefuse},
    {"WireStartingAtTheFirstPieceEnd",
     Build({.data = StartingBeforeThePieceEnds(Wire(true), 0), .resource = kOtherRecord}).bytes, kRefuse},
    // Windows would not start these: nothing to judge, the relaunch says so.
    {"Empty", "", kNotChecked},
    {"ShorterThanTheFirstHeader", "MZ" + std::string(61, '\0'), kNotChecked},
    {"NotAnExecutable", kOn, kNotChecked},
    // Headers or resources pointing outside the file or the image.
    {"NoPeSignature", "MZ" + std::string(62, '\0') + kOn, kBadImage},
    {"PeHeaderPastTheEnd", Build({.data = kOn}).bytes.substr(0, 80), kBadImage},
    {"SectionTableCutShort", Build({.data = kOn, .resource = kRecord}).bytes.substr(0, 64 + 24 + 240 + 60), kBadImage},
    {"MoreSectionsThanTheHeadersHold", WithSectionCount(Build({.data = kOn, .resource = kRecord}).bytes, '\x70'),
     kBadImage},
    {"SectionDataPastTheEnd",
     [] {
       const auto built = Build({.data = kOn, .resource = kRecord});
       return built.bytes.substr(0, built.bytes.size() - 1);
     }(),
     kBadImage},
    {"UnknownOptionalHeader",
     [] {
       std::string bytes = Build({.data = kOn, .resource = kRecord}).bytes;
       bytes[64 + 24] = 0x0c;
       return bytes;
     }(),
     kBadImage},
    {"RecordSizeOutsideTheImage",
     Build({.data = kOn, .resource = Resource{.data = kRecord.data, .dataSize = 0x7fffffff}}).bytes, kBadImage},
    {"RecordOneByteLongerThanItsSection",
     Build(
         {.data = kOn,
          .resource = Resource{.data = kRecord.data, .dataSize = static_cast<std::uint32_t>(kRecord.data.size() + 1)}})
         .bytes,
     kBadImage},
    {"RecordAtAnAddressOfNoSection",
     Build({.data = kOn, .resource = Resource{.data = kRecord.data, .dataRva = 0x7fff0000}}).bytes, kBadImage},
    {"ResourceDirectoryOutsideTheImage", Build({.data = kOn, .resourceRva = 0x7fff0000}).bytes, kBadImage},
    // Only read when the fuse is on, as Electron reads it.
    {"FuseOffResourceDirectoryOutsideTheImage", Build({.data = kOff, .resourceRva = 0x7fff0000}).bytes, kNotChecked},
};

class LauncherImage : public testing::TestWithParam<ImageCase> {};

TEST_P(LauncherImage, ReadAsElectronReadsIt) {
  MemoryFile file(GetParam().bytes);

  EXPECT_EQ(CheckLauncherIntegrity(file, L"..\\ZARVEN_LAUNCHER.exe", kHeader), GetParam().integrity);
  EXPECT_EQ(file.opened, std::vector<std::wstring>{L"..\\ZARVEN_LAUNCHER.exe"});
}

INSTANTIATE_TEST_SUITE_P(Table, LauncherImage, testing::ValuesIn(kImages), testing::PrintToStringParamName());

// An 8 GiB launcher costs what its image costs.
TEST(LauncherImage, NothingAfterTheImageIsRead) {
  const auto built = Build({.data = kOff, .resource = kRecord, .appended = std::string(3 * kPiece, '\x90')});
  MemoryFile file(built.bytes);

  EXPECT_EQ(CheckLauncherIntegrity(file, L"ZARVEN_LAUNCHER.exe", kHeader), kNotChecked);
  EXPECT_EQ(file.furthestRead, built.imageEnd);
}

struct FileCase {
  const char* name;
  MemoryFile file;
  LauncherIntegrity integrity;
};

MemoryFile With(void (*change)(MemoryFile&)) {
  MemoryFile file(Build({.data = kOn, .resource = kRecord}).bytes);
  change(file);
  return file;
}

const FileCase kFiles[] = {
    {"Read", With([](MemoryFile&) {}), kInstall},
    // Not there: the relaunch says so, as before.
    {"ExecutableMissing", With([](MemoryFile& file) { file.openError = kErrorFileNotFound; }), kNotChecked},
    {"FolderMissing", With([](MemoryFile& file) { file.openError = kErrorPathNotFound; }), kNotChecked},
    {"Held",
     With([](MemoryFile& file) { file.openError = kErrorSharingViolation; }),
     {.error = kErrorSharingViolation}},
    {"DeniedAccess",
     With([](MemoryFile& file) { file.openError = kErrorAccessDenied; }),
     {.error = kErrorAccessDenied}},
    // Cut from another system while it is read: the size read first no longer holds.
    {"CutShortInTheHeaders", With([](MemoryFile& file) { file.cutAt = 100; }), {.error = kErrorHandleEof}},
    {"CutShortInTheScan",
     With([](MemoryFile& file) { file.cutAt = Build({.data = kOn, .resource = kRecord}).imageEnd - 1; }),
     {.error = kErrorHandleEof}},
    {"ReplacedWhileRead", With([](MemoryFile& file) { file.replaced = true; }), {.error = kErrorFileInvalid}},
    {"NameNoLongerQueried",
     With([](MemoryFile& file) { file.isAtError = kErrorAccessDenied; }),
     {.error = kErrorAccessDenied}},
};

class LauncherFile : public testing::TestWithParam<FileCase> {};

TEST_P(LauncherFile, OpenedReadAndStillThere) {
  MemoryFile file = GetParam().file;
  EXPECT_EQ(CheckLauncherIntegrity(file, L"..\\ZARVEN_LAUNCHER.exe", kHeader), GetParam().integrity);
}

INSTANTIATE_TEST_SUITE_P(Table, LauncherFile, testing::ValuesIn(kFiles), testing::PrintToStringParamName());

// Only a holder, or a file put in place during the read, is worth another attempt.
TEST(LauncherFile, AttemptedAgainOnlyWhenHeldOrReplaced) {
  for (const SystemCode error : {kErrorSharingViolation, kErrorLockViolation, kErrorFileInvalid}) {
    EXPECT_TRUE(HeldOrReplaced({.error = error})) << ValueOf(error);
  }
  for (const SystemCode error : {kErrorSuccess, kErrorAccessDenied, kErrorHandleEof, kErrorBadExeFormat}) {
    EXPECT_FALSE(HeldOrReplaced({.error = error})) << ValueOf(error);
  }
}

}  // namespace
