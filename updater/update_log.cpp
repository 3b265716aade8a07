#include "update_log.h"

namespace {

// A file no other name reaches. A hard link's data is another file's too
// (app.asar, say), and a link's target is whatever it names: writing through
// either would change a file that is not the log.
bool IsTheLogsAlone(const LogFileFacts& facts) {
  return facts.links == 1 && (facts.attributes & (kLogAttributeDirectory | kLogAttributeReparsePoint)) == 0;
}

}  // namespace

// The file is opened before anything is changed: an open refused because
// another updater holds it ends the run with its log untouched.
bool UpdateLog::Open(const std::wstring& fileName) {
  Close();
  if (const std::uint32_t error = calls_.OpenExisting(fileName); error != 0) {
    return error == kLogErrorFileNotFound && Create(fileName);
  }
  open_ = true;
  LogFileFacts facts;
  if (calls_.QueryFacts(facts) != 0) {
    Close();
    return false;
  }
  if (IsTheLogsAlone(facts)) {
    if (calls_.Truncate() == 0) return true;
    Close();
    return false;
  }
  // The name goes, and whatever it led to stays as it was.
  Close();
  return calls_.Remove(fileName) == 0 && Create(fileName);
}

bool UpdateLog::Create(const std::wstring& fileName) {
  open_ = calls_.CreateNew(fileName) == 0;
  return open_;
}

void UpdateLog::Write(std::string_view line) {
  if (!open_) return;
  std::string text;
  text.reserve(line.size() + 2);
  for (const char c : line) {
    if (c == '\n') text += '\r';
    text += c;
  }
  (void)calls_.Write(text);
}

void UpdateLog::Close() {
  if (!open_) return;
  calls_.Close();
  open_ = false;
}
