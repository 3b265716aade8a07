#include "update_log.h"

// The file is opened before anything is changed: an open refused because
// another updater holds it ends the run with its log untouched.
bool UpdateLog::Open(const std::wstring& fileName, std::initializer_list<const wchar_t*> otherFiles) {
  Close();
  if (const SystemCode error = calls_.OpenExisting(fileName); error != kErrorSuccess) {
    return error == kErrorFileNotFound && Create(fileName, otherFiles);
  }
  open_ = true;
  switch (Judge(fileName, otherFiles)) {
    case Fit::ItsOwn:
      if (calls_.Truncate() == kErrorSuccess) return true;
      break;
    // The name goes, and whatever it led to stays as it was.
    case Fit::NameShared:
      if (calls_.Delete() == kErrorSuccess) {
        Close();
        return Create(fileName, otherFiles);
      }
      break;
    // Removing a name the system followed elsewhere would remove what it led
    // to (Wine, for a Linux link): the run ends here.
    case Fit::NotItsOwn:
      break;
  }
  Close();
  return false;
}

// A hard link's data is another file's too (app.asar, say), and a link's
// target is whatever it names: writing through either would change a file
// that is not the log.
UpdateLog::Fit UpdateLog::Judge(const std::wstring& fileName, std::initializer_list<const wchar_t*> otherFiles) {
  OpenFileFacts facts;
  if (calls_.QueryFacts(fileName, facts) != kErrorSuccess || !facts.atItsName) return Fit::NotItsOwn;
  if (facts.links != 1 || (facts.attributes & (kFileAttributeDirectory | kFileAttributeReparsePoint)) != 0) {
    return Fit::NameShared;
  }
  // One name, yet another file's: a link elsewhere leads to it.
  for (const wchar_t* other : otherFiles) {
    FileIdentity identity;
    if (calls_.QueryIdentityOf(other, identity) == kErrorSuccess && identity == facts.identity) return Fit::NotItsOwn;
  }
  return Fit::ItsOwn;
}

bool UpdateLog::Create(const std::wstring& fileName, std::initializer_list<const wchar_t*> otherFiles) {
  open_ = calls_.CreateNew(fileName) == kErrorSuccess;
  if (open_ && Judge(fileName, otherFiles) != Fit::ItsOwn) Close();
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
