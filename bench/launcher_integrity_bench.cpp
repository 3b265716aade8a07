// What the launcher's integrity check adds to a whole updater run under Wine:
// runs beside a small launcher executable with the fuse on, 180 MiB ones
// with the fuse on and off (built for the update) and an 8 GiB sparse one,
// and the check alone on each. With the fuse off the whole image is scanned,
// which is the most the check reads; with it on the scan ends at the wire,
// and the record is read. Bytes after the image are never read.
//   launcher_integrity_bench
// tools/bench makes the large launchers, bin/asar-bench/large-launcher-fuse-on.exe
// and -off.exe; the build makes the small ones, in bin/integrity-fixtures; the
// sparse one is the small one without the fuse, grown here.
#include <windows.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "launcher_integrity.h"
#include "module_folder.h"
#include "update_file.h"
#include "update_run_timing.h"
#include "windows_launcher_file_calls.h"
#include "windows_update_file_calls.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kRepetitions = 3;
constexpr std::uint64_t kSparseSize = std::uint64_t{8} << 30;

fs::path Fixture(const wchar_t* name) { return fs::path(ModuleFolder()) / L"integrity-fixtures" / name; }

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
  const fs::path sparse = benchFolder / L"sparse-launcher-8gib.exe";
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
  if (!fs::copy_file(smallOff, sparse, fs::copy_options::overwrite_existing, error) || !GrowFile(sparse, kSparseSize)) {
    std::fprintf(stderr, "cannot make %ls\n", sparse.c_str());
    return 1;
  }
  // Interleaved, so that a change of load meets every launcher alike.
  const fs::path launchers[] = {small, largeOn, largeOff, smallOff};
  const std::uint64_t grownTo[] = {0, 0, 0, kSparseSize};
  std::vector<double> runs[std::size(launchers)];
  for (int repetition = 0; repetition < kRepetitions; ++repetition) {
    for (std::size_t i = 0; i < std::size(launchers); ++i) {
      const auto run = TimeUpdateRun(Fixture(L"update.asar"), launchers[i], grownTo[i]);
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
  const auto sparseCheck = TimeCheck(sparse, *header, IntegrityDecision::NotChecked);
  if (!smallOffCheck || !smallCheck || !largeOnCheck || !largeOffCheck || !sparseCheck) {
    std::fprintf(stderr, "a launcher check failed or decided otherwise\n");
    return 1;
  }
  std::printf("| launcher integrity measure | time |\n|---|---|\n");
  const char* const fuses[] = {"on", "on", "off", "off"};
  for (std::size_t i = 0; i < std::size(launchers); ++i) {
    const double mebibytes = grownTo[i] != 0 ? static_cast<double>(grownTo[i]) / (1 << 20) : Mebibytes(launchers[i]);
    std::printf("| updater.exe, successful run, %.1f MiB launcher%s, fuse %s (median of %d) | %.0f ms |\n", mebibytes,
                grownTo[i] != 0 ? " (sparse)" : "", fuses[i], kRepetitions, Median(runs[i]));
  }
  const auto checkRow = [](const fs::path& launcher, const char* fuse, double time) {
    std::printf("| the launcher check alone, %.1f MiB launcher, fuse %s (median of 5) | %.1f ms |\n",
                Mebibytes(launcher), fuse, time);
  };
  checkRow(smallOff, "off", *smallOffCheck);
  checkRow(small, "on", *smallCheck);
  checkRow(largeOn, "on", *largeOnCheck);
  checkRow(largeOff, "off", *largeOffCheck);
  checkRow(sparse, "off", *sparseCheck);
  return 0;
}
