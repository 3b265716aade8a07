// The log's decisions over recorded system calls: which file it writes into
// however the name got there, and what a second updater leaves alone.
#include "update_log.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Calls = std::vector<std::string>;

constexpr std::uint32_t kFileNotFound = 2;
constexpr std::uint32_t kAccessDenied = 5;
constexpr std::uint32_t kSharingViolation = 32;
constexpr std::uint32_t kFileExists = 80;
constexpr std::uint32_t kArchiveAttribute = 0x20;

// Notes each call as text, in order, and answers it from the script, so a test can compare the
// whole sequence without touching a disk.
class RecordingLogFileCalls final : public LogFileCalls {
 public:
  // The numbers are the error codes the calls return, with 0 for success. Left at its defaults, a
  // script describes an existing plain file with one name that opens and truncates.
  struct Script {
    std::uint32_t openExisting = 0;
    std::uint32_t createNew = 0;
    std::uint32_t remove = 0;
    std::uint32_t facts = 0;
    LogFileFacts found{.attributes = kArchiveAttribute, .links = 1};
    std::uint32_t truncate = 0;
  };

  explicit RecordingLogFileCalls(Script script) : script_(script) {}

  Calls calls;

  std::uint32_t OpenExisting(const std::wstring& name) override {
    Record("open existing " + Narrow(name));
    return script_.openExisting;
  }
  std::uint32_t CreateNew(const std::wstring& name) override {
    Record("create new " + Narrow(name));
    return script_.createNew;
  }
  std::uint32_t Remove(const std::wstring& name) override {
    Record("remove " + Narrow(name));
    return script_.remove;
  }
  // The facts are filled in even when the scripted code is a failure. In the row with facts
  // unknown they describe a plain file, so the code alone makes Open give up.
  std::uint32_t QueryFacts(LogFileFacts& facts) override {
    Record("query facts");
    facts = script_.found;
    return script_.facts;
  }
  std::uint32_t Truncate() override {
    Record("truncate");
    return script_.truncate;
  }
  std::uint32_t Write(std::string_view bytes) override {
    Record("write " + std::string(bytes));
    return 0;
  }
  void Close() override { Record("close"); }

 private:
  // Cuts each wide character down to a char, which keeps ASCII names such as updater.log intact
  // but not others.
  static std::string Narrow(const std::wstring& name) { return {name.begin(), name.end()}; }
  void Record(std::string call) { calls.push_back(std::move(call)); }

  Script script_;
};

struct OpenCase {
  const char* name;
  RecordingLogFileCalls::Script script;
  bool opens;
  Calls calls;
};

constexpr std::uint32_t kReparsePoint = 0x400;
constexpr std::uint32_t kDirectory = 0x10;
// The file found is closed untruncated before its name is removed, so what another name leads to
// keeps its content.
const Calls kReplaced{"open existing updater.log", "query facts", "close", "remove updater.log",
                      "create new updater.log"};

TEST(UpdateLog, WritesOnlyIntoAFileOfItsOwn) {
  // With links at 2, the first open returns 0, the facts show a second name, and Open goes on to
  // close, remove and create. A first open that returns 2 leads straight to creation, while 32 or
  // 5 ends Open after that one call.
  const OpenCase cases[] = {
      {"none yet", {.openExisting = kFileNotFound}, true, {"open existing updater.log", "create new updater.log"}},
      {"an earlier run's", {}, true, {"open existing updater.log", "query facts", "truncate"}},
      // Truncating would empty the archive, or the update, that the other name leads to.
      {"a hard link to app.asar", {.found = {.attributes = kArchiveAttribute, .links = 2}}, true, kReplaced},
      {"a symbolic link, opened as itself", {.found = {.attributes = kReparsePoint, .links = 1}}, true, kReplaced},
      {"a folder's link", {.found = {.attributes = kDirectory | kReparsePoint, .links = 1}}, true, kReplaced},
      // Another updater holds it: its log is left alone.
      {"held by a second updater", {.openExisting = kSharingViolation}, false, {"open existing updater.log"}},
      {"marked read-only", {.openExisting = kAccessDenied}, false, {"open existing updater.log"}},
      {"facts unknown", {.facts = kAccessDenied}, false, {"open existing updater.log", "query facts", "close"}},
      {"cannot be truncated",
       {.truncate = kAccessDenied},
       false,
       {"open existing updater.log", "query facts", "truncate", "close"}},
      {"a link that cannot be removed",
       {.remove = kSharingViolation, .found = {.attributes = kArchiveAttribute, .links = 2}},
       false,
       {"open existing updater.log", "query facts", "close", "remove updater.log"}},
      // Someone took the name between the removal and the creation.
      {"a link whose name is taken again",
       {.createNew = kFileExists, .found = {.attributes = kArchiveAttribute, .links = 2}},
       false,
       kReplaced},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingLogFileCalls calls(c.script);
    {
      // The inner block destroys the log before the last comparison, so that the close made on
      // destruction is recorded; the recorder has to outlive the log, which calls it until then.
      UpdateLog log(calls);
      EXPECT_EQ(log.Open(L"updater.log"), c.opens);
      EXPECT_EQ(calls.calls, c.calls);
      // With Open's calls dropped, a failed Open must leave the list empty, so a second close of a
      // file Open had already closed would show up here.
      calls.calls.clear();
      log.Write("line\n");
    }
    // Written and closed only when open.
    EXPECT_EQ(calls.calls, c.opens ? (Calls{"write line\r\n", "close"}) : Calls{});
  }
}

TEST(UpdateLog, EachLineInOneWriteWithCrLfAndNothingAfterClose) {
  RecordingLogFileCalls calls({});
  UpdateLog log(calls);
  ASSERT_TRUE(log.Open(L"updater.log"));
  calls.calls.clear();

  log.Write("=== Updater started ===\n");
  log.Write("Failed to launch launcher: 2\n");
  log.Close();
  // This write and the second Close must add nothing, so the list ends with a single close.
  log.Write("dropped\n");
  log.Close();
  EXPECT_EQ(calls.calls,
            (Calls{"write === Updater started ===\r\n", "write Failed to launch launcher: 2\r\n", "close"}));
}

}  // namespace
