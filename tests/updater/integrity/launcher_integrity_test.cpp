// Reading the launcher's executable and deciding, over scripted file calls.
#include "launcher_integrity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "named_case.h"
#include "transcript_text.h"

namespace {

using test_support::PrintTo;

const HeaderSha256 kHeader{};  // all zero
// A record as the packaging tool writes it, for a header hashed as 64 `digit`s.
std::string RecordFor(char digit) {
  std::string record = R"([{"file":"resources\\app.asar","alg":"SHA256","value":")";
  record.append(64, digit);
  return record + R"("}])";
}
const std::string kRecord = RecordFor('0');
const std::string kOtherRecord = RecordFor('f');

// Answers as scripted and records which reads were made.
class ScriptedLauncherFile final : public LauncherFileCalls {
 public:
  struct Script {
    std::uint32_t fuseError = 0;
    AsarIntegrityFuse fuse = AsarIntegrityFuse::NotFound;
    std::uint32_t recordError = 0;
    std::optional<std::string> record;
  };
  explicit ScriptedLauncherFile(Script script) : script_(std::move(script)) {}

  std::vector<std::wstring> calls;

  std::uint32_t ReadFuse(const std::wstring& path, AsarIntegrityFuse& fuse) override {
    calls.push_back(L"fuse " + path);
    fuse = script_.fuse;
    return script_.fuseError;
  }
  std::uint32_t ReadRecord(const std::wstring& path, std::optional<std::string>& record) override {
    calls.push_back(L"record " + path);
    record = script_.record;
    return script_.recordError;
  }

 private:
  Script script_;
};

struct LauncherCase {
  const char* name;
  ScriptedLauncherFile::Script script;
  LauncherIntegrity integrity;
  bool recordRead;
};

constexpr auto kOn = AsarIntegrityFuse::On;

const LauncherCase kLaunchers[] = {
    {"NoWire", {}, {}, false},
    {"FuseOff", {.fuse = AsarIntegrityFuse::Off, .record = kOtherRecord}, {}, false},
    {"FuseOnRecordMatches", {.fuse = kOn, .record = kRecord}, {.decision = IntegrityDecision::Install}, true},
    {"FuseOnRecordForAnotherArchive",
     {.fuse = kOn, .record = kOtherRecord},
     {.decision = IntegrityDecision::Refuse},
     true},
    {"FuseOnNoRecord", {.fuse = kOn}, {.decision = IntegrityDecision::Refuse}, true},
    {"FuseOnEmptyRecord", {.fuse = kOn, .record = ""}, {.decision = IntegrityDecision::Refuse}, true},
    // Not there: the relaunch says so, as before.
    {"ExecutableMissing", {.fuseError = 2}, {}, false},
    {"FolderMissing", {.fuseError = 3}, {}, false},
    {"ExecutableHeld", {.fuseError = 32}, {.error = 32}, false},
    {"ResourcesUnreadable", {.fuse = kOn, .recordError = 193, .record = kRecord}, {.error = 193}, true},
};

class LauncherExecutable : public testing::TestWithParam<LauncherCase> {};

TEST_P(LauncherExecutable, ReadsWhatItNeedsAndDecides) {
  ScriptedLauncherFile calls(GetParam().script);

  EXPECT_EQ(CheckLauncherIntegrity(calls, L"..\\ZARVEN_LAUNCHER.exe", kHeader), GetParam().integrity);

  std::vector<std::wstring> expected = {L"fuse ..\\ZARVEN_LAUNCHER.exe"};
  if (GetParam().recordRead) expected.emplace_back(L"record ..\\ZARVEN_LAUNCHER.exe");
  EXPECT_EQ(TranscriptText(calls.calls), TranscriptText(expected));
}

INSTANTIATE_TEST_SUITE_P(Table, LauncherExecutable, testing::ValuesIn(kLaunchers), testing::PrintToStringParamName());

}  // namespace
