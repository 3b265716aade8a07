// The log's decisions over recorded system calls: which file it writes into
// however the name got there, and what a second updater leaves alone.
#include "update_log.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "numbered_identity.h"
#include "system_codes.h"

namespace {

using Calls = std::vector<std::string>;

// The files the log must never be, each a file of its own.
const std::map<std::wstring, FileIdentity> kOtherFiles = {{L"app.asar", NumberedIdentity(1)},
                                                          {L"app.asar.update", NumberedIdentity(2)},
                                                          {L"..\\ZARVEN_LAUNCHER.exe", NumberedIdentity(3)}};

class RecordingLogFileCalls final : public LogFileCalls {
 public:
  struct Script {
    SystemCode openExisting = kErrorSuccess;
    SystemCode createNew = kErrorSuccess;
    SystemCode facts = kErrorSuccess;
    OpenFileFacts found{
        .attributes = kFileAttributeArchive, .links = 1, .identity = NumberedIdentity(9), .atItsName = true};
    // What a file created anew is found to be.
    OpenFileFacts created{
        .attributes = kFileAttributeArchive, .links = 1, .identity = NumberedIdentity(10), .atItsName = true};
    SystemCode remove = kErrorSuccess;
    SystemCode truncate = kErrorSuccess;
  };

  explicit RecordingLogFileCalls(Script script) : script_(script) {}

  Calls calls;

  SystemCode OpenExisting(const std::wstring& name) override {
    Record("open existing " + Narrow(name));
    created_ = false;
    return script_.openExisting;
  }
  SystemCode CreateNew(const std::wstring& name) override {
    Record("create new " + Narrow(name));
    created_ = true;
    return script_.createNew;
  }
  // The others are checked only while a file of one name is open.
  SystemCode QueryIdentityOf(const std::wstring& name, FileIdentity& identity) override {
    Record("query identity of " + Narrow(name));
    const auto found = kOtherFiles.find(name);
    if (found == kOtherFiles.end()) return kErrorFileNotFound;
    identity = found->second;
    return kErrorSuccess;
  }
  SystemCode QueryFacts(const std::wstring& name, OpenFileFacts& facts) override {
    Record("query facts " + Narrow(name));
    if (script_.facts != kErrorSuccess) return script_.facts;
    facts = created_ ? script_.created : script_.found;
    return kErrorSuccess;
  }
  SystemCode Delete() override {
    Record("delete");
    return script_.remove;
  }
  SystemCode Truncate() override {
    Record("truncate");
    return script_.truncate;
  }
  SystemCode Write(std::string_view bytes) override {
    Record("write " + std::string(bytes));
    return kErrorSuccess;
  }
  void Close() override { Record("close"); }

 private:
  static std::string Narrow(const std::wstring& name) { return {name.begin(), name.end()}; }
  void Record(std::string call) { calls.push_back(std::move(call)); }

  Script script_;
  bool created_ = false;
};

struct OpenCase {
  const char* name;
  RecordingLogFileCalls::Script script;
  bool opens;
  Calls calls;
};

const Calls kChecked{"query facts updater.log", "query identity of app.asar", "query identity of app.asar.update",
                     "query identity of ..\\ZARVEN_LAUNCHER.exe"};
Calls Then(Calls calls, const Calls& more) {
  calls.insert(calls.end(), more.begin(), more.end());
  return calls;
}
const Calls kOpenedAndChecked = Then({"open existing updater.log"}, kChecked);
const Calls kCreatedAndChecked = Then({"create new updater.log"}, kChecked);
// Its name goes through the file opened, and the log is created anew.
const Calls kReplaced =
    Then({"open existing updater.log", "query facts updater.log", "delete", "close"}, kCreatedAndChecked);
// Where it led is not touched, nor is the name removed: the run ends.
const Calls kRefused = Then(kOpenedAndChecked, {"close"});

TEST(UpdateLog, WritesOnlyIntoAFileOfItsOwn) {
  const OpenCase cases[] = {
      {"none yet", {.openExisting = kErrorFileNotFound}, true, Then({"open existing updater.log"}, kCreatedAndChecked)},
      {"an earlier run's", {}, true, Then(kOpenedAndChecked, {"truncate"})},
      // Truncating would empty the archive, or the update, that the other name leads to.
      {"a hard link to app.asar",
       {.found = {.attributes = kFileAttributeArchive, .links = 2, .identity = NumberedIdentity(1), .atItsName = true}},
       true,
       kReplaced},
      {"a symbolic link, opened as itself",
       {.found = {.attributes = kFileAttributeReparsePoint, .links = 1, .atItsName = true}},
       true,
       kReplaced},
      {"a folder's link",
       {.found = {.attributes = kFileAttributeDirectory | kFileAttributeReparsePoint, .links = 1, .atItsName = true}},
       true,
       kReplaced},
      // Wine follows a Linux link whatever the flags: the file opened lies
      // elsewhere, and removing the name would remove it.
      {"a link the system followed to app.asar",
       {.found =
            {.attributes = kFileAttributeArchive, .links = 1, .identity = NumberedIdentity(1), .atItsName = false}},
       false,
       {"open existing updater.log", "query facts updater.log", "close"}},
      {"a link the system followed out of the folder",
       {.found =
            {.attributes = kFileAttributeArchive, .links = 1, .identity = NumberedIdentity(20), .atItsName = false}},
       false,
       {"open existing updater.log", "query facts updater.log", "close"}},
      // At its name with one link, yet the launcher: another name is a link to it.
      {"the launcher itself",
       {.found = {.attributes = kFileAttributeArchive, .links = 1, .identity = NumberedIdentity(3), .atItsName = true}},
       false,
       kRefused},
      {"the update itself",
       {.found = {.attributes = kFileAttributeArchive, .links = 1, .identity = NumberedIdentity(2), .atItsName = true}},
       false,
       {"open existing updater.log", "query facts updater.log", "query identity of app.asar",
        "query identity of app.asar.update", "close"}},
      // Another updater holds it: its log is left alone.
      {"held by a second updater", {.openExisting = kErrorSharingViolation}, false, {"open existing updater.log"}},
      {"marked read-only", {.openExisting = kErrorAccessDenied}, false, {"open existing updater.log"}},
      {"facts unknown",
       {.facts = kErrorAccessDenied},
       false,
       {"open existing updater.log", "query facts updater.log", "close"}},
      {"cannot be truncated", {.truncate = kErrorAccessDenied}, false, Then(kOpenedAndChecked, {"truncate", "close"})},
      {"a link whose name cannot be removed",
       {.found = {.attributes = kFileAttributeArchive, .links = 2, .atItsName = true},
        .remove = kErrorSharingViolation},
       false,
       {"open existing updater.log", "query facts updater.log", "delete", "close"}},
      // Someone took the name between the removal and the creation.
      {"a link whose name is taken again",
       {.createNew = kErrorFileExists, .found = {.attributes = kFileAttributeArchive, .links = 2, .atItsName = true}},
       false,
       {"open existing updater.log", "query facts updater.log", "delete", "close", "create new updater.log"}},
      // A file created anew is checked as well: it is let go unless it is the log's own.
      {"created, then found elsewhere",
       {.openExisting = kErrorFileNotFound, .created = {.links = 1, .atItsName = false}},
       false,
       {"open existing updater.log", "create new updater.log", "query facts updater.log", "close"}},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingLogFileCalls calls(c.script);
    {
      UpdateLog log(calls);
      EXPECT_EQ(log.Open(L"updater.log", {L"app.asar", L"app.asar.update", L"..\\ZARVEN_LAUNCHER.exe"}), c.opens);
      EXPECT_EQ(calls.calls, c.calls);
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
  ASSERT_TRUE(log.Open(L"updater.log", {}));
  calls.calls.clear();

  log.Write("=== Updater started ===\n");
  log.Write("Failed to launch launcher: 2\n");
  log.Close();
  log.Write("dropped\n");
  log.Close();
  EXPECT_EQ(calls.calls,
            (Calls{"write === Updater started ===\r\n", "write Failed to launch launcher: 2\r\n", "close"}));
}

}  // namespace
