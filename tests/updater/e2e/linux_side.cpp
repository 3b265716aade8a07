#include "linux_side.h"

#include <windows.h>

#include <chrono>
#include <system_error>

#include "install_folder.h"
#include "polling.h"
#include "unique_handle.h"

namespace fs = std::filesystem;

namespace {

constexpr char kDoneFile[] = ".linux-script-done";

}  // namespace

// Wine starts a Linux program named by its Z: path (Z: is the Linux root),
// in the folder given, but its process handle tells nothing of its end: the
// script writes its status into a file as it ends.
bool RunOnLinux(const fs::path& folder, const std::string& script) {
  const fs::path done = folder / kDoneFile;
  std::error_code ignored;
  fs::remove(done, ignored);
  const std::string line = "sh -c \"" + script + "; echo $? > " + kDoneFile + "\"";
  std::wstring commandLine(line.begin(), line.end());
  STARTUPINFOW startup{.cb = sizeof startup};
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(L"Z:\\bin\\sh", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                      &started)) {
    return false;
  }
  const UniqueProcessHandle process(started.hProcess);
  const UniqueProcessHandle thread(started.hThread);
  std::optional<std::string> status;
  const bool ended = WaitUntil([&] { return (status = ReadBytes(done)).has_value() && status->ends_with('\n'); },
                               std::chrono::seconds(10));
  fs::remove(done, ignored);
  return ended && *status == "0\n";
}

LinuxLinks::~LinuxLinks() {
  if (!names_.empty()) (void)RunOnLinux(folder_, "rm -f" + names_);
}

bool LinuxLinks::Make(const std::string& name, const std::string& target) {
  names_ += " '" + name + "'";
  return RunOnLinux(folder_, "ln -s '" + target + "' '" + name + "'");
}
