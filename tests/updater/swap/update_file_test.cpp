// The update file from its open to its rename, over recorded system calls:
// which calls, in which order, and which error code comes out.
#include "update_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "archive_fixtures.h"
#include "numbered_identity.h"
#include "system_code_text.h"
#include "transcript_text.h"

namespace {

using Calls = std::vector<std::wstring>;

const FileIdentity kUpdate = NumberedIdentity(1);
const FileIdentity kOldArchive = NumberedIdentity(2);

const std::string kArchive = LayOutArchive(R"({"files":{"a":{"size":5,"offset":"0"}}})", "hello");

// What the file opened is found to be, when the script says nothing else.
OpenFileFacts Found(std::uint64_t size = kArchive.size()) {
  return {.attributes = kFileAttributeArchive,
          .links = 1,
          .size = size,
          .changeTime = 1000,
          .lastWriteTime = 900,
          .identity = kUpdate,
          .atItsName = true};
}

// Answers each call as scripted, in turn (the last answer repeats), and
// records it. Its file's bytes are `data`; a rename makes the target's name
// lead to the file renamed.
class RecordingFileCalls final : public UpdateFileCalls {
 public:
  struct Script {
    std::vector<SystemCode> opens = {kErrorSuccess};
    SystemCode attributesError = kErrorSuccess;
    std::uint32_t attributes = kFileAttributeArchive;
    std::uint32_t targetAttributes = kFileAttributeArchive;
    std::vector<SystemCode> setAttributes = {kErrorSuccess};
    SystemCode factsError = kErrorSuccess;
    std::optional<OpenFileFacts> found;  // Found() for `data` when not set
    // What every query after the first answers, as when the file was changed meanwhile.
    std::optional<OpenFileFacts> laterFacts;
    SystemCode laterFactsError = kErrorSuccess;
    // The names' files, or the error of their query.
    std::map<std::wstring, FileIdentity> named = {{L"app.asar.update", kUpdate}, {L"app.asar", kOldArchive}};
    std::map<std::wstring, SystemCode> namedErrors;
    std::string data = kArchive;
    SystemCode readError = kErrorSuccess;  // from the first read on
    std::vector<SystemCode> flushes = {kErrorSuccess};
    std::vector<SystemCode> renames = {kErrorSuccess};
    // What the target's name leads to after a rename that succeeded.
    std::optional<FileIdentity> renamedTo;
    SystemCode deleteError = kErrorSuccess;
  };

  explicit RecordingFileCalls(Script script) : script_(std::move(script)) {}

  Calls calls;

  SystemCode Open(const std::wstring& path) override {
    Record(L"open " + path);
    position_ = 0;
    return Next(script_.opens, L"open");
  }
  // Windows answers all bits set when it cannot tell.
  SystemCode QueryAttributes(const std::wstring& path, std::uint32_t& attributes) override {
    Record(L"query attributes " + path);
    const bool target = path == L"app.asar";
    const SystemCode error = target ? kErrorSuccess : script_.attributesError;
    attributes = error != kErrorSuccess ? 0xFFFFFFFF : target ? script_.targetAttributes : script_.attributes;
    return error;
  }
  SystemCode SetAttributes(const std::wstring& path, std::uint32_t attributes) override {
    Record(L"set attributes " + path + L" " + std::to_wstring(attributes));
    return Next(script_.setAttributes, L"set attributes");
  }
  SystemCode QueryIdentityOf(const std::wstring& path, FileIdentity& identity) override {
    Record(L"query identity of " + path);
    if (const auto error = script_.namedErrors.find(path); error != script_.namedErrors.end()) return error->second;
    const auto found = script_.named.find(path);
    if (found == script_.named.end()) return kErrorFileNotFound;
    identity = found->second;
    return kErrorSuccess;
  }
  SystemCode QueryFacts(const std::wstring& path, OpenFileFacts& facts) override {
    Record(L"query facts " + path);
    if (factsQueries_++ == 0) {
      if (script_.factsError == kErrorSuccess) facts = script_.found.value_or(Found(script_.data.size()));
      return script_.factsError;
    }
    if (script_.laterFactsError == kErrorSuccess)
      facts = script_.laterFacts.value_or(script_.found.value_or(Found(script_.data.size())));
    return script_.laterFactsError;
  }
  SystemCode SetOpenFileAttributes(std::uint32_t attributes) override {
    Record(L"set open file attributes " + std::to_wstring(attributes));
    return Next(script_.setAttributes, L"set attributes");
  }
  SystemCode Read(std::span<std::uint8_t> buffer) override {
    if (calls.empty() || calls.back() != L"read") Record(L"read");
    if (script_.readError != kErrorSuccess) return script_.readError;
    if (buffer.size() > script_.data.size() - position_) return kErrorHandleEof;
    std::memcpy(buffer.data(), script_.data.data() + position_, buffer.size());
    position_ += buffer.size();
    return kErrorSuccess;
  }
  SystemCode Flush() override {
    Record(L"flush");
    return Next(script_.flushes, L"flush");
  }
  SystemCode Rename(const std::wstring& path) override {
    Record(L"rename to " + path);
    const SystemCode error = Next(script_.renames, L"rename");
    if (error == kErrorSuccess) {
      script_.named[path] = script_.renamedTo.value_or(script_.named[L"app.asar.update"]);
      script_.named.erase(L"app.asar.update");
    }
    return error;
  }
  SystemCode Delete() override {
    Record(L"delete");
    return script_.deleteError;
  }
  void Close() override { Record(L"close"); }

 private:
  void Record(std::wstring call) { calls.push_back(std::move(call)); }
  SystemCode Next(const std::vector<SystemCode>& answers, const std::wstring& call) {
    const std::size_t turn = turns_[call]++;
    return answers[std::min(turn, answers.size() - 1)];
  }

  Script script_;
  std::size_t position_ = 0;
  int factsQueries_ = 0;
  std::map<std::wstring, std::size_t> turns_;
};

constexpr UpdateFileStatus kUsable{};
constexpr UpdateFileStatus kUnusable{.state = UpdateFileState::Unusable};
constexpr UpdateFileStatus kLink{.state = UpdateFileState::Link};
UpdateFileStatus Unreadable(SystemCode error) { return {.state = UpdateFileState::Unreadable, .error = error}; }

const std::wstring kOpen = L"open app.asar.update";
const std::wstring kQueryAttributes = L"query attributes app.asar.update";
const std::wstring kQueryFacts = L"query facts app.asar.update";

Calls Then(Calls calls, const Calls& more) {
  calls.insert(calls.end(), more.begin(), more.end());
  return calls;
}

struct OpenCase {
  const char* name;
  RecordingFileCalls::Script script;
  UpdateFileStatus expected;
  Calls calls;
  MarksNotRestored marksNotRestored{};
};

TEST(UpdateFile, OpenOutcomes) {
  const OpenCase cases[] = {
      {"opened", {}, kUsable, {kOpen, kQueryFacts}},
      {"no such file",
       {.opens = {kErrorFileNotFound}},
       {.state = UpdateFileState::Missing, .error = kErrorFileNotFound},
       {kOpen}},
      {"no such folder on the way",
       {.opens = {kErrorPathNotFound}},
       {.state = UpdateFileState::Missing, .error = kErrorPathNotFound},
       {kOpen}},
      {"held for writing by another program",
       {.opens = {kErrorSharingViolation}},
       Unreadable(kErrorSharingViolation),
       {kOpen}},
      {"access denied", {.opens = {kErrorAccessDenied}}, Unreadable(kErrorAccessDenied), {kOpen, kQueryAttributes}},
      // The open's code: what the system answered for the attributes means nothing.
      {"access denied, attributes unknown",
       {.opens = {kErrorAccessDenied}, .attributesError = kErrorSharingViolation},
       Unreadable(kErrorAccessDenied),
       {kOpen, kQueryAttributes}},
      {"folder",
       {.opens = {kErrorAccessDenied}, .attributes = kFileAttributeDirectory},
       kUnusable,
       {kOpen, kQueryAttributes}},
      // Opened as the link itself on Windows.
      {"a symbolic link",
       {.found = OpenFileFacts{.attributes = kFileAttributeReparsePoint, .links = 1, .size = 40, .atItsName = true}},
       kLink,
       {kOpen, kQueryFacts, L"close"}},
      // Wine follows a Linux link whatever the flags: the file lies elsewhere.
      {"a name the system followed elsewhere",
       {.found = OpenFileFacts{.attributes = kFileAttributeArchive, .links = 1, .size = 40, .atItsName = false}},
       kLink,
       {kOpen, kQueryFacts, L"close"}},
      // The read-only mark is cleared, keeping the file's other attributes.
      {"marked read-only",
       {.opens = {kErrorAccessDenied, kErrorSuccess}, .attributes = kFileAttributeReadOnly | kFileAttributeArchive},
       kUsable,
       {kOpen, kQueryAttributes, L"set attributes app.asar.update 32", kOpen, kQueryFacts}},
      {"marked read-only and nothing else",
       {.opens = {kErrorAccessDenied, kErrorSuccess}, .attributes = kFileAttributeReadOnly},
       kUsable,
       {kOpen, kQueryAttributes, L"set attributes app.asar.update 128", kOpen, kQueryFacts}},
      {"read-only mark that cannot be cleared",
       {.opens = {kErrorAccessDenied}, .attributes = kFileAttributeReadOnly, .setAttributes = {kErrorAccessDenied}},
       Unreadable(kErrorAccessDenied),
       {kOpen, kQueryAttributes, L"set attributes app.asar.update 128"}},
      // Not held, so the mark goes back by name.
      {"read-only, then held by another program",
       {.opens = {kErrorAccessDenied, kErrorSharingViolation}, .attributes = kFileAttributeReadOnly},
       Unreadable(kErrorSharingViolation),
       {kOpen, kQueryAttributes, L"set attributes app.asar.update 128", kOpen, L"set attributes app.asar.update 1"}},
      {"read-only, then held, and the mark not given back",
       {.opens = {kErrorAccessDenied, kErrorSharingViolation},
        .attributes = kFileAttributeReadOnly,
        .setAttributes = {kErrorSuccess, kErrorAccessDenied}},
       Unreadable(kErrorSharingViolation),
       {kOpen, kQueryAttributes, L"set attributes app.asar.update 128", kOpen, L"set attributes app.asar.update 1"},
       {.update = kErrorAccessDenied}},
      // Refused at once: it gets its mark back before it is let go.
      {"read-only and empty",
       {.opens = {kErrorAccessDenied, kErrorSuccess},
        .attributes = kFileAttributeReadOnly | kFileAttributeArchive,
        .data = ""},
       kUnusable,
       {kOpen, kQueryAttributes, L"set attributes app.asar.update 32", kOpen, kQueryFacts,
        L"set open file attributes 33", L"close"}},
      {"facts unknown", {.factsError = kErrorCrc}, Unreadable(kErrorCrc), {kOpen, kQueryFacts, L"close"}},
      {"empty file", {.data = ""}, kUnusable, {kOpen, kQueryFacts, L"close"}},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingFileCalls calls(c.script);
    UpdateFile update(calls);

    EXPECT_EQ(update.Open(L"app.asar.update"), c.expected);
    EXPECT_EQ(TranscriptText(calls.calls), TranscriptText(c.calls));
    EXPECT_EQ(update.TakeMarksNotRestored(), c.marksNotRestored);
  }
}

struct CheckCase {
  const char* name;
  RecordingFileCalls::Script script;
  UpdateFileStatus expected;
};

TEST(UpdateFile, CheckReadsTheOpenFile) {
  const CheckCase cases[] = {
      {"whole archive", {.data = kArchive}, kUsable},
      {"cut short", {.data = kArchive.substr(0, kArchive.size() - 1)}, kUnusable},
      {"not an archive", {.data = "<html>error</html>"}, kUnusable},
      {"read error", {.readError = kErrorCrc}, Unreadable(kErrorCrc)},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingFileCalls calls(c.script);
    UpdateFile update(calls);
    ASSERT_EQ(update.Open(L"app.asar.update"), kUsable);

    EXPECT_EQ(update.Check(), c.expected);
    EXPECT_EQ(TranscriptText(calls.calls), TranscriptText(Calls{kOpen, kQueryFacts, L"read"}));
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
  EXPECT_EQ(TranscriptText(calls.calls), TranscriptText(Calls{kOpen, kQueryFacts, L"read"}));
}

struct MoveCase {
  const char* name;
  RecordingFileCalls::Script script;
  std::vector<MoveOutcome> attempts;  // what each attempt gives
  Calls afterTheCheck;
  MarksNotRestored marksNotRestored{};
};

constexpr MoveOutcome kMoved{};
constexpr MoveOutcome Failed(std::string_view call, SystemCode error) { return {MoveEnd::Failed, error, call}; }

// Flushed, then found unchanged and still under its name, and app.asar another file.
const Calls kVerified{L"flush", kQueryFacts, L"query identity of app.asar.update", L"query identity of app.asar"};
const Calls kRenamed{L"query attributes app.asar", L"rename to app.asar", L"close", L"query identity of app.asar"};
const Calls kAttempt = Then(kVerified, kRenamed);

OpenFileFacts Later(std::uint64_t size, std::int64_t changeTime, std::int64_t lastWriteTime) {
  OpenFileFacts facts = Found();
  facts.size = size;
  facts.changeTime = changeTime;
  facts.lastWriteTime = lastWriteTime;
  return facts;
}

// Every attempt goes through the file opened and checked: nothing is opened
// by name again. The file is let go as the rename succeeds, not later.
TEST(UpdateFile, MoveOverInstallsTheFileCheckedOrNothing) {
  const MoveCase cases[] = {
      {"first attempt", {}, {kMoved}, kAttempt},
      {"old archive held, then let go",
       {.renames = {kErrorAccessDenied, kErrorSuccess}},
       {Failed("rename", kErrorAccessDenied), kMoved},
       Then(Then(kVerified, {L"query attributes app.asar", L"rename to app.asar"}), kAttempt)},
      {"flush failed",
       {.flushes = {kErrorWriteFault, kErrorSuccess}},
       {Failed("flush", kErrorWriteFault), kMoved},
       Then({L"flush"}, kAttempt)},
      {"facts unknown",
       {.laterFactsError = kErrorInvalidHandle},
       {Failed("query facts", kErrorInvalidHandle)},
       {L"flush", kQueryFacts}},
      // The name's folder moved away, or the install folder above it.
      {"its folder moved away",
       {.laterFactsError = kErrorFileNotFound},
       {{MoveEnd::Replaced}},
       {L"flush", kQueryFacts}},
      {"the install folder moved away",
       {.laterFactsError = kErrorPathNotFound},
       {{MoveEnd::Replaced}},
       {L"flush", kQueryFacts}},
      // Nothing written since the check can be trusted: not renamed.
      {"cut after the check", {.laterFacts = Later(100, 2000, 2000)}, {{MoveEnd::Changed}}, {L"flush", kQueryFacts}},
      {"grown after the check",
       {.laterFacts = Later(1 << 20, 2000, 2000)},
       {{MoveEnd::Changed}},
       {L"flush", kQueryFacts}},
      // Cut and grown back to its size (Wine lets a handle with attribute
      // rights do it), or written in place by a Linux process.
      {"cut and grown back",
       {.laterFacts = Later(kArchive.size(), 2000, 2000)},
       {{MoveEnd::Changed}},
       {L"flush", kQueryFacts}},
      {"write time set back, change time moved",
       {.laterFacts = Later(kArchive.size(), 2000, 900)},
       {{MoveEnd::Changed}},
       {L"flush", kQueryFacts}},
      {"write time moved",
       {.laterFacts = Later(kArchive.size(), 1000, 2000)},
       {{MoveEnd::Changed}},
       {L"flush", kQueryFacts}},
      // Another file under its name, its folder moved away: never renamed.
      {"another file under its name",
       {.named = {{L"app.asar.update", NumberedIdentity(3)}, {L"app.asar", kOldArchive}}},
       {{MoveEnd::Replaced}},
       {L"flush", kQueryFacts, L"query identity of app.asar.update"}},
      {"its name gone",
       {.named = {{L"app.asar", kOldArchive}}},
       {{MoveEnd::Replaced}},
       {L"flush", kQueryFacts, L"query identity of app.asar.update"}},
      {"its folder gone",
       {.namedErrors = {{L"app.asar.update", kErrorPathNotFound}}},
       {{MoveEnd::Replaced}},
       {L"flush", kQueryFacts, L"query identity of app.asar.update"}},
      {"its name cannot be looked at",
       {.namedErrors = {{L"app.asar.update", kErrorAccessDenied}}},
       {Failed("query identity", kErrorAccessDenied)},
       {L"flush", kQueryFacts, L"query identity of app.asar.update"}},
      // A hard link to app.asar: only its own name goes.
      {"already app.asar",
       {.named = {{L"app.asar.update", kUpdate}, {L"app.asar", kUpdate}}},
       {{MoveEnd::AlreadyInPlace}},
       Then(kVerified, {L"delete", L"close"})},
      {"already app.asar, its name not removed",
       {.named = {{L"app.asar.update", kUpdate}, {L"app.asar", kUpdate}}, .deleteError = kErrorAccessDenied},
       {Failed("delete", kErrorAccessDenied)},
       Then(kVerified, {L"delete"})},
      {"no app.asar", {.named = {{L"app.asar.update", kUpdate}}}, {kMoved}, kAttempt},
      // Windows refuses to replace a read-only file: the mark goes for the rename.
      {"app.asar marked read-only",
       {.targetAttributes = kFileAttributeReadOnly | kFileAttributeArchive},
       {kMoved},
       Then(kVerified, {L"query attributes app.asar", L"set attributes app.asar 32", L"rename to app.asar", L"close",
                        L"query identity of app.asar"})},
      {"app.asar marked read-only, rename refused",
       {.targetAttributes = kFileAttributeReadOnly, .renames = {kErrorSharingViolation}},
       {Failed("rename", kErrorSharingViolation)},
       Then(kVerified, {L"query attributes app.asar", L"set attributes app.asar 128", L"rename to app.asar",
                        L"set attributes app.asar 1"})},
      {"app.asar's mark not given back",
       {.targetAttributes = kFileAttributeReadOnly,
        .setAttributes = {kErrorSuccess, kErrorUserMappedFile},
        .renames = {kErrorSharingViolation}},
       {Failed("rename", kErrorSharingViolation)},
       Then(kVerified, {L"query attributes app.asar", L"set attributes app.asar 128", L"rename to app.asar",
                        L"set attributes app.asar 1"}),
       {.target = kErrorUserMappedFile}},
      {"app.asar's mark cannot be cleared",
       {.targetAttributes = kFileAttributeReadOnly, .setAttributes = {kErrorAccessDenied}},
       {Failed("set attributes", kErrorAccessDenied)},
       Then(kVerified, {L"query attributes app.asar", L"set attributes app.asar 128"})},
      // Renamed, yet app.asar is another file: never success.
      {"app.asar another file after the rename", {.renamedTo = NumberedIdentity(4)}, {{MoveEnd::Misplaced}}, kAttempt},
      // Installed, it keeps no read-only mark for the next update to trip on.
      {"marked read-only",
       {.opens = {kErrorAccessDenied, kErrorSuccess}, .attributes = kFileAttributeReadOnly},
       {kMoved},
       kAttempt},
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
    EXPECT_EQ(TranscriptText(calls.calls), TranscriptText(c.afterTheCheck));
    EXPECT_EQ(update.TakeMarksNotRestored(), c.marksNotRestored);
  }
}

// An update that is not installed is let go as it was found.
TEST(UpdateFile, ReleasedUnmovedItGetsItsReadOnlyMarkBack) {
  RecordingFileCalls calls(
      {.opens = {kErrorAccessDenied, kErrorSuccess}, .attributes = kFileAttributeReadOnly | kFileAttributeArchive});
  UpdateFile update(calls);
  ASSERT_EQ(update.Open(L"app.asar.update"), kUsable);
  ASSERT_EQ(update.Check(), kUsable);
  calls.calls.clear();

  update.Close();
  update.Close();
  EXPECT_EQ(TranscriptText(calls.calls), TranscriptText(Calls{L"set open file attributes 33", L"close"}));
  EXPECT_EQ(update.TakeMarksNotRestored(), MarksNotRestored{});
}

TEST(UpdateFile, AMarkNotGivenBackIsReportedOnce) {
  RecordingFileCalls calls({.opens = {kErrorAccessDenied, kErrorSuccess},
                            .attributes = kFileAttributeReadOnly | kFileAttributeArchive,
                            .setAttributes = {kErrorSuccess, kErrorAccessDenied}});
  UpdateFile update(calls);
  ASSERT_EQ(update.Open(L"app.asar.update"), kUsable);

  update.Close();
  EXPECT_EQ(update.TakeMarksNotRestored(), MarksNotRestored{.update = kErrorAccessDenied});
  EXPECT_EQ(update.TakeMarksNotRestored(), MarksNotRestored{});
}

TEST(UpdateFile, ClosedWhenReleasedAndNeitherCheckedNorMovedWhenNotOpen) {
  RecordingFileCalls calls({.opens = {kErrorFileNotFound}});
  {
    UpdateFile update(calls);
    ASSERT_EQ(update.Open(L"app.asar.update").state, UpdateFileState::Missing);
    EXPECT_EQ(update.Check(), Unreadable(kErrorInvalidHandle));
    EXPECT_EQ(update.MoveOver(L"app.asar"), Failed("open", kErrorInvalidHandle));
  }
  EXPECT_EQ(TranscriptText(calls.calls), TranscriptText(Calls{kOpen}));

  RecordingFileCalls held({});
  {
    UpdateFile update(held);
    ASSERT_EQ(update.Open(L"app.asar.update"), kUsable);
    update.Close();
    update.Close();
  }
  EXPECT_EQ(TranscriptText(held.calls), TranscriptText(Calls{kOpen, kQueryFacts, L"close"}));
}

}  // namespace
