// The update file from its open to its rename, over recorded system calls:
// which calls, in which order, and which error code comes out.
#include "update_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "archive_fixtures.h"
#include "update_file_codes.h"

namespace {

using Calls = std::vector<std::wstring>;

constexpr std::uint32_t kAccessDenied = 5;
constexpr std::uint32_t kSharingViolation = 32;
constexpr std::uint32_t kArchiveAttribute = 0x20;
constexpr std::uint32_t kReadOnly = 0x1;
constexpr std::uint32_t kDirectory = 0x10;

// Answers each call as scripted, in turn (the last answer repeats), and
// records it. Its file's bytes are `data`.
class RecordingFileCalls final : public UpdateFileCalls {
 public:
  struct Script {
    std::vector<std::uint32_t> opens = {0};
    std::uint32_t attributesError = 0;
    std::uint32_t attributes = kArchiveAttribute;
    std::uint32_t setAttributesError = 0;
    std::uint32_t sizeError = 0;
    // What every query after the first answers, as when the file was cut meanwhile.
    std::optional<std::uint64_t> laterSize;
    std::uint32_t laterSizeError = 0;
    std::string data = LayOutArchive(R"({"files":{"a":{"size":5,"offset":"0"}}})", "hello");
    std::uint32_t readError = 0;  // from the first read on
    std::vector<std::uint32_t> flushes = {0};
    std::vector<std::uint32_t> renames = {0};
  };

  explicit RecordingFileCalls(Script script) : script_(std::move(script)) {}

  Calls calls;

  std::uint32_t Open(const std::wstring& path) override {
    Record(L"open " + path);
    position_ = 0;
    return Next(script_.opens, L"open");
  }
  std::uint32_t QueryAttributes(const std::wstring& path, std::uint32_t& attributes) override {
    Record(L"query attributes " + path);
    attributes = script_.attributes;
    return script_.attributesError;
  }
  std::uint32_t SetAttributes(const std::wstring& path, std::uint32_t attributes) override {
    Record(L"set attributes " + path + L" " + std::to_wstring(attributes));
    return script_.setAttributesError;
  }
  std::uint32_t QuerySize(std::uint64_t& size) override {
    Record(L"query size");
    const bool later = sizeQueries_++ > 0;
    size = later && script_.laterSize ? *script_.laterSize : script_.data.size();
    return later ? script_.laterSizeError : script_.sizeError;
  }
  std::uint32_t SetOpenFileAttributes(std::uint32_t attributes) override {
    Record(L"set open file attributes " + std::to_wstring(attributes));
    return 0;
  }
  std::uint32_t Read(std::span<std::uint8_t> buffer) override {
    if (calls.empty() || calls.back() != L"read") Record(L"read");
    if (script_.readError != 0) return script_.readError;
    if (buffer.size() > script_.data.size() - position_) return 38;  // ERROR_HANDLE_EOF
    std::memcpy(buffer.data(), script_.data.data() + position_, buffer.size());
    position_ += buffer.size();
    return 0;
  }
  std::uint32_t Flush() override {
    Record(L"flush");
    return Next(script_.flushes, L"flush");
  }
  std::uint32_t Rename(const std::wstring& fileName) override {
    Record(L"rename to " + fileName);
    return Next(script_.renames, L"rename");
  }
  void Close() override { Record(L"close"); }

 private:
  void Record(std::wstring call) { calls.push_back(std::move(call)); }
  std::uint32_t Next(const std::vector<std::uint32_t>& answers, const std::wstring& call) {
    const std::size_t turn = turns_[call]++;
    return answers[std::min(turn, answers.size() - 1)];
  }

  Script script_;
  std::size_t position_ = 0;
  int sizeQueries_ = 0;
  std::map<std::wstring, std::size_t> turns_;
};

constexpr UpdateFileStatus kUsable{};
constexpr UpdateFileStatus kUnusable{.state = UpdateFileState::Unusable};
UpdateFileStatus Unreadable(std::uint32_t error) { return {.state = UpdateFileState::Unreadable, .error = error}; }

const std::wstring kOpen = L"open app.asar.update";
const std::wstring kQueryAttributes = L"query attributes app.asar.update";

struct OpenCase {
  const char* name;
  RecordingFileCalls::Script script;
  UpdateFileStatus expected;
  Calls calls;
};

TEST(UpdateFile, OpenOutcomes) {
  const OpenCase cases[] = {
      {"opened", {}, kUsable, {kOpen, L"query size"}},
      {"no such file", {.opens = {2}}, {.state = UpdateFileState::Missing, .error = 2}, {kOpen}},
      {"no such folder on the way", {.opens = {3}}, {.state = UpdateFileState::Missing, .error = 3}, {kOpen}},
      {"held for writing by another program", {.opens = {kSharingViolation}}, Unreadable(kSharingViolation), {kOpen}},
      {"access denied", {.opens = {kAccessDenied}}, Unreadable(kAccessDenied), {kOpen, kQueryAttributes}},
      {"access denied, attributes unknown",
       {.opens = {kAccessDenied}, .attributesError = kSharingViolation},
       Unreadable(kAccessDenied),
       {kOpen, kQueryAttributes}},
      {"folder", {.opens = {kAccessDenied}, .attributes = kDirectory}, kUnusable, {kOpen, kQueryAttributes}},
      // The read-only mark is cleared, keeping the file's other attributes.
      {"marked read-only",
       {.opens = {kAccessDenied, 0}, .attributes = kReadOnly | kArchiveAttribute},
       kUsable,
       {kOpen, kQueryAttributes, L"set attributes app.asar.update 32", kOpen, L"query size"}},
      {"marked read-only and nothing else",
       {.opens = {kAccessDenied, 0}, .attributes = kReadOnly},
       kUsable,
       {kOpen, kQueryAttributes, L"set attributes app.asar.update 128", kOpen, L"query size"}},
      {"read-only mark that cannot be cleared",
       {.opens = {kAccessDenied}, .attributes = kReadOnly, .setAttributesError = kAccessDenied},
       Unreadable(kAccessDenied),
       {kOpen, kQueryAttributes, L"set attributes app.asar.update 128"}},
      // Not held, so the mark goes back by name.
      {"read-only, then held by another program",
       {.opens = {kAccessDenied, kSharingViolation}, .attributes = kReadOnly},
       Unreadable(kSharingViolation),
       {kOpen, kQueryAttributes, L"set attributes app.asar.update 128", kOpen, L"set attributes app.asar.update 1"}},
      // Refused at once: it gets its mark back before it is let go.
      {"read-only and empty",
       {.opens = {kAccessDenied, 0}, .attributes = kReadOnly | kArchiveAttribute, .data = ""},
       kUnusable,
       {kOpen, kQueryAttributes, L"set attributes app.asar.update 32", kOpen, L"query size",
        L"set open file attributes 33", L"close"}},
      {"size unknown", {.sizeError = 1117}, Unreadable(1117), {kOpen, L"query size", L"close"}},
      {"empty file", {.data = ""}, kUnusable, {kOpen, L"query size", L"close"}},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingFileCalls calls(c.script);
    UpdateFile update(calls);

    EXPECT_EQ(update.Open(L"app.asar.update"), c.expected);
    EXPECT_EQ(calls.calls, c.calls);
  }
}

struct CheckCase {
  const char* name;
  RecordingFileCalls::Script script;
  UpdateFileStatus expected;
};

TEST(UpdateFile, CheckReadsTheOpenFile) {
  const std::string whole = LayOutArchive(R"({"files":{"a":{"size":5,"offset":"0"}}})", "hello");
  const CheckCase cases[] = {
      {"whole archive", {.data = whole}, kUsable},
      {"cut short", {.data = whole.substr(0, whole.size() - 1)}, kUnusable},
      {"not an archive", {.data = "<html>error</html>"}, kUnusable},
      {"read error", {.readError = 23}, Unreadable(23)},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingFileCalls calls(c.script);
    UpdateFile update(calls);
    ASSERT_EQ(update.Open(L"app.asar.update"), kUsable);

    EXPECT_EQ(update.Check(), c.expected);
    EXPECT_EQ(calls.calls, (Calls{kOpen, L"query size", L"read"}));
  }
}

// The hash the launcher's integrity record is compared with comes from the
// check's one read (sha256sum of the header's JSON gives 6c40...df92).
TEST(UpdateFile, KeepsTheHashOfTheHeaderItChecked) {
  RecordingFileCalls calls({});
  UpdateFile update(calls);
  ASSERT_EQ(update.Open(L"app.asar.update"), kUsable);
  ASSERT_EQ(update.Check(), kUsable);

  EXPECT_EQ(update.HeaderSha256().front(), 0x6c);
  EXPECT_EQ(update.HeaderSha256().back(), 0x92);
  EXPECT_EQ(calls.calls, (Calls{kOpen, L"query size", L"read"}));
}

struct MoveCase {
  const char* name;
  RecordingFileCalls::Script script;
  std::vector<MoveOutcome> attempts;  // what each attempt gives
  Calls afterTheCheck;
};

constexpr MoveOutcome kMoved{};
constexpr MoveOutcome Failed(std::uint32_t error) { return {MoveEnd::Failed, error}; }

// Every attempt goes through the file opened and checked: nothing is opened
// by name again. The file is let go as the rename succeeds, not later.
TEST(UpdateFile, MoveOverFlushesThenRenamesTheFileChecked) {
  const Calls attempt{L"query size", L"flush", L"rename to app.asar"};
  const auto then = [](Calls calls, const Calls& more) {
    calls.insert(calls.end(), more.begin(), more.end());
    return calls;
  };
  const MoveCase cases[] = {
      {"first attempt", {}, {kMoved}, then(attempt, Calls{L"close"})},
      {"old archive held, then let go",
       {.renames = {kAccessDenied, 0}},
       {Failed(kAccessDenied), kMoved},
       then(then(attempt, attempt), Calls{L"close"})},
      {"flush failed",
       {.flushes = {1784, 0}},
       {Failed(1784), kMoved},
       Calls{L"query size", L"flush", L"query size", L"flush", L"rename to app.asar", L"close"}},
      {"size unknown", {.laterSizeError = 6}, {Failed(6)}, {L"query size"}},
      // Nothing written since the check can be trusted: not flushed, not renamed.
      {"cut after the check", {.laterSize = 100}, {{MoveEnd::Changed}}, {L"query size"}},
      {"grown after the check", {.laterSize = 1 << 20}, {{MoveEnd::Changed}}, {L"query size"}},
      // Installed, it keeps no read-only mark for the next update to trip on.
      {"marked read-only",
       {.opens = {kAccessDenied, 0}, .attributes = kReadOnly},
       {kMoved},
       then(attempt, Calls{L"close"})},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingFileCalls calls(c.script);
    UpdateFile update(calls);
    ASSERT_EQ(update.Open(L"app.asar.update"), kUsable);
    ASSERT_EQ(update.Check(), kUsable);
    calls.calls.clear();

    for (const MoveOutcome& expected : c.attempts) EXPECT_EQ(update.MoveOver(L"app.asar"), expected);
    // Before the object goes away: a handle left open here would stay on app.asar while the launcher starts.
    EXPECT_EQ(calls.calls, c.afterTheCheck);
  }
}

// An update that is not installed is let go as it was found.
TEST(UpdateFile, ReleasedUnmovedItGetsItsReadOnlyMarkBack) {
  RecordingFileCalls calls({.opens = {kAccessDenied, 0}, .attributes = kReadOnly | kArchiveAttribute});
  UpdateFile update(calls);
  ASSERT_EQ(update.Open(L"app.asar.update"), kUsable);
  ASSERT_EQ(update.Check(), kUsable);
  calls.calls.clear();

  update.Close();
  update.Close();
  EXPECT_EQ(calls.calls, (Calls{L"set open file attributes 33", L"close"}));
}

TEST(UpdateFile, ClosedWhenReleasedAndNeitherCheckedNorMovedWhenNotOpen) {
  RecordingFileCalls calls({.opens = {2}});
  {
    UpdateFile update(calls);
    ASSERT_EQ(update.Open(L"app.asar.update").state, UpdateFileState::Missing);
    EXPECT_EQ(update.Check(), Unreadable(kErrorInvalidHandle));
    EXPECT_EQ(update.MoveOver(L"app.asar"), Failed(kErrorInvalidHandle));
  }
  EXPECT_EQ(calls.calls, Calls{kOpen});

  RecordingFileCalls held({});
  {
    UpdateFile update(held);
    ASSERT_EQ(update.Open(L"app.asar.update"), kUsable);
    update.Close();
    update.Close();
  }
  EXPECT_EQ(held.calls, (Calls{kOpen, L"query size", L"close"}));
}

}  // namespace
