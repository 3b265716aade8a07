/*
 * Times whole updater runs, with the clock running only from the updater's start to its exit.
 * Copying files, flushing them and ending leftover processes stay outside that span. The small
 * helpers for milliseconds, medians and growing a file serve the benchmarks' own measurements too.
 */
#include "update_run_timing.h"

#include <windows.h>

#include <algorithm>

#include "install_folder.h"
#include "unique_handle.h"
#include "updater_process.h"
#include "windows_update_file_calls.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

double Milliseconds(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  // Needs at least one value. An even count gives the upper of the middle two: of 4 values, index
  // 2.
  return values[values.size() / 2];
}

namespace {

// So that the write-back of a fresh copy does not land in a timed run.
bool FlushToDisk(const fs::path& file) {
  WindowsUpdateFileCalls calls;
  return calls.Open(file.wstring()) == kErrorSuccess && calls.Flush() == kErrorSuccess;
}

}  // namespace

bool GrowFile(const fs::path& file, std::uint64_t size) {
  const UniqueFileHandle handle(
      CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  // The handle is tested first, so a failed open returns false without a call on it.
  return handle && SetFileInformationByHandle(handle.Get(), FileEndOfFileInfo, &end, sizeof end);
}

std::optional<double> TimeUpdateRun(const fs::path& update, const fs::path& launcher, std::uint64_t launcherSize) {
  InstallFolder install;
  if (!launcher.empty()) {
    fs::copy_file(launcher, install.Launcher(), fs::copy_options::overwrite_existing);
    // Grown before the flush, so that the flush covers the new size.
    if (launcherSize != 0 && !GrowFile(install.Launcher(), launcherSize)) return std::nullopt;
    if (!FlushToDisk(install.Launcher())) return std::nullopt;
  }
  install.Write(L"app.asar", ArchiveHolding("old archive"));
  const fs::path copy = install.Resources() / L"app.asar.update";
  fs::copy_file(update, copy);
  if (!FlushToDisk(copy)) return std::nullopt;
  const auto start = std::chrono::steady_clock::now();
  const Process updater = StartUpdater(install);
  const auto exitCode = updater.WaitForExit(120s);
  const double time = Milliseconds(std::chrono::steady_clock::now() - start);
  EndEverythingRunningFrom(install);
  // A run still going after 120 seconds has no exit code, which also compares unequal to 0.
  if (exitCode != 0u) return std::nullopt;
  return time;
}
