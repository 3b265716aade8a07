// What the launcher's integrity check adds to a whole updater run under Wine:
// runs beside a small launcher executable with the fuse on and 180 MiB ones
// with the fuse on and off (built for the update), and the check alone on
// each. With the fuse off the whole file is scanned, which is the most the
// check reads; with it on the scan ends at the wire, and the record is read.
//   launcher_integrity_bench
// tools/bench makes the large launchers, bin/asar-bench/large-launcher-fuse-on.exe
// and -off.exe; the build makes the small ones, in bin/integrity-fixtures.
#include <windows.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "install_folder.h"
#include "launcher_integrity.h"
#include "module_folder.h"
#include "update_file.h"
#include "updater_process.h"
#include "windows_launcher_file_calls.h"
#include "windows_update_file_calls.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kRepetitions = 3;

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

fs::path Fixture(const wchar_t* name) { return fs::path(ModuleFolder()) / L"integrity-fixtures" / name; }

// So that the write-back of a fresh copy does not land in a timed run.
bool FlushToDisk(const fs::path& file) {
  WindowsUpdateFileCalls calls;
  return calls.Open(file.wstring()) == 0 && calls.Flush() == 0;
}

// A whole successful run beside `launcher`, pauses included; nullopt when it failed.
std::optional<double> TimeUpdateRun(const fs::path& launcher) {
  InstallFolder install;
  fs::copy_file(launcher, install.Launcher(), fs::copy_options::overwrite_existing);
  install.Write(L"app.asar", ArchiveHolding("old archive"));
  const fs::path update = install.Resources() / L"app.asar.update";
  fs::copy_file(Fixture(L"update.asar"), update);
  if (!FlushToDisk(install.Launcher()) || !FlushToDisk(update)) return std::nullopt;
  const auto start = Clock::now();
  const Process updater = StartUpdater(install);
  const auto exitCode = updater.WaitForExit(120s);
  const double time = Milliseconds(Clock::now() - start);
  EndEverythingRunningFrom(install);
  if (exitCode != 0u) return std::nullopt;
  return time;
}

// The update's header hash, as the run has it from the archive check.
std::optional<std::array<std::uint8_t, 32>> UpdateHeaderHash() {
  WindowsUpdateFileCalls calls;
  UpdateFile update(calls);
  if (update.Open(Fixture(L"update.asar").wstring()) != UpdateFileStatus{} || update.Check() != UpdateFileStatus{}) {
    return std::nullopt;
  }
  return update.HeaderSha256();
}

// The check alone, median of 5; nullopt when it did not come to `expected`.
std::optional<double> TimeCheck(const fs::path& launcher, const HeaderSha256& header, IntegrityDecision expected) {
  std::vector<double> times;
  for (int repetition = 0; repetition < 5; ++repetition) {
    const auto start = Clock::now();
    WindowsLauncherFileCalls calls;
    const LauncherIntegrity integrity = CheckLauncherIntegrity(calls, launcher.wstring(), header);
    times.push_back(Milliseconds(Clock::now() - start));
    if (integrity != LauncherIntegrity{.decision = expected}) return std::nullopt;
  }
  return Median(times);
}

double Mebibytes(const fs::path& file) { return static_cast<double>(fs::file_size(file)) / (1 << 20); }

}  // namespace

int main() {
  const fs::path small = Fixture(L"fuse-on-record-for-update.exe");
  const fs::path smallOff = Fixture(L"fuse-off-record-for-old.exe");
  const fs::path benchFolder = fs::path(ModuleFolder()) / L"asar-bench";
  const fs::path largeOn = benchFolder / L"large-launcher-fuse-on.exe";
  const fs::path largeOff = benchFolder / L"large-launcher-fuse-off.exe";
  std::error_code error;
  if (!fs::exists(largeOn, error) || !fs::exists(largeOff, error) || !fs::exists(small, error)) {
    std::fprintf(stderr, "no bench launchers in %ls or beside the fixtures\n", benchFolder.c_str());
    return 1;
  }
  const auto header = UpdateHeaderHash();
  if (!header) {
    std::fprintf(stderr, "the update fixture is not usable\n");
    return 1;
  }
  // Interleaved, so that a change of load meets every launcher alike.
  const fs::path launchers[] = {small, largeOn, largeOff};
  std::vector<double> runs[std::size(launchers)];
  for (int repetition = 0; repetition < kRepetitions; ++repetition) {
    for (std::size_t i = 0; i < std::size(launchers); ++i) {
      const auto run = TimeUpdateRun(launchers[i]);
      if (!run) {
        std::fprintf(stderr, "an update run beside %ls failed\n", launchers[i].c_str());
        return 1;
      }
      runs[i].push_back(*run);
    }
  }
  const auto smallOffCheck = TimeCheck(smallOff, *header, IntegrityDecision::NotChecked);
  const auto smallCheck = TimeCheck(small, *header, IntegrityDecision::Install);
  const auto largeOnCheck = TimeCheck(largeOn, *header, IntegrityDecision::Install);
  const auto largeOffCheck = TimeCheck(largeOff, *header, IntegrityDecision::NotChecked);
  if (!smallOffCheck || !smallCheck || !largeOnCheck || !largeOffCheck) {
    std::fprintf(stderr, "a launcher check failed or decided otherwise\n");
    return 1;
  }
  std::printf("| launcher integrity measure | time |\n|---|---|\n");
  const char* const fuses[] = {"on", "on", "off"};
  for (std::size_t i = 0; i < std::size(launchers); ++i) {
    std::printf("| updater.exe, successful run, %.1f MiB launcher, fuse %s (median of %d) | %.0f ms |\n",
                Mebibytes(launchers[i]), fuses[i], kRepetitions, Median(runs[i]));
  }
  const auto checkRow = [](const fs::path& launcher, const char* fuse, double time) {
    std::printf("| the launcher check alone, %.1f MiB launcher, fuse %s (median of 5) | %.1f ms |\n",
                Mebibytes(launcher), fuse, time);
  };
  checkRow(smallOff, "off", *smallOffCheck);
  checkRow(small, "on", *smallCheck);
  checkRow(largeOn, "on", *largeOnCheck);
  checkRow(largeOff, "off", *largeOffCheck);
  return 0;
}
