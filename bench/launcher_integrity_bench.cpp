// What the launcher's integrity check adds to a whole updater run under Wine:
// runs beside a small launcher executable and a 180 MiB one, both with the
// fuse on and built for the update, and the check alone on each, beside a
// launcher without the fuse.
//   launcher_integrity_bench
// tools/bench makes the large launcher, bin/asar-bench/large-launcher.exe;
// the build makes the small ones, in bin/integrity-fixtures.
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
  const fs::path noFuse = Fixture(L"fuse-off-record-for-old.exe");
  const fs::path large = fs::path(ModuleFolder()) / L"asar-bench" / L"large-launcher.exe";
  std::error_code error;
  if (!fs::exists(large, error) || !fs::exists(small, error)) {
    std::fprintf(stderr, "no bench launchers: %ls, %ls\n", large.c_str(), small.c_str());
    return 1;
  }
  const auto header = UpdateHeaderHash();
  if (!header) {
    std::fprintf(stderr, "the update fixture is not usable\n");
    return 1;
  }
  // Interleaved, so that a change of load meets both runs alike.
  std::vector<double> smallRuns, largeRuns;
  for (int repetition = 0; repetition < kRepetitions; ++repetition) {
    const auto smallRun = TimeUpdateRun(small);
    const auto largeRun = TimeUpdateRun(large);
    if (!smallRun || !largeRun) {
      std::fprintf(stderr, "an update run failed\n");
      return 1;
    }
    smallRuns.push_back(*smallRun);
    largeRuns.push_back(*largeRun);
  }
  const auto smallCheck = TimeCheck(small, *header, IntegrityDecision::Install);
  const auto largeCheck = TimeCheck(large, *header, IntegrityDecision::Install);
  const auto noFuseCheck = TimeCheck(noFuse, *header, IntegrityDecision::NotChecked);
  if (!smallCheck || !largeCheck || !noFuseCheck) {
    std::fprintf(stderr, "a launcher check failed or decided otherwise\n");
    return 1;
  }
  std::printf("| launcher integrity measure | time |\n|---|---|\n");
  std::printf("| updater.exe, successful run, %.1f MiB launcher, fuse on (median of %d) | %.0f ms |\n",
              Mebibytes(small), kRepetitions, Median(smallRuns));
  std::printf("| updater.exe, successful run, %.0f MiB launcher, fuse on (median of %d) | %.0f ms |\n",
              Mebibytes(large), kRepetitions, Median(largeRuns));
  std::printf("| the launcher check alone, %.1f MiB launcher, fuse off (median of 5) | %.1f ms |\n", Mebibytes(noFuse),
              *noFuseCheck);
  std::printf("| the launcher check alone, %.1f MiB launcher, fuse on (median of 5) | %.1f ms |\n", Mebibytes(small),
              *smallCheck);
  std::printf("| the launcher check alone, %.0f MiB launcher, fuse on (median of 5) | %.1f ms |\n", Mebibytes(large),
              *largeCheck);
  return 0;
}
