// What the update file check adds to a whole updater run under Wine: runs
// with a small and a large archive from the archive tool, beside the floor,
// reading and hashing the large archive once with the system's SHA-256.
// The archives are made by tools/bench into bin/asar-bench.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "install_folder.h"
#include "module_folder.h"
#include "process_tree.h"
#include "sha256.h"
#include "unique_handle.h"
#include "archive_check.h"
#include "update_file.h"
#include "updater_process.h"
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

fs::path BenchArchive(const wchar_t* name) { return fs::path(ModuleFolder()) / L"asar-bench" / name; }

// So that the write-back of a fresh copy does not land in a timed run.
bool FlushToDisk(const fs::path& file) {
  WindowsUpdateFileCalls calls;
  return calls.Open(file.wstring()) == 0 && calls.Flush() == 0;
}

// A whole successful run that swaps `archive` in, pauses included; nullopt when it failed.
std::optional<double> TimeUpdateRun(const fs::path& archive) {
  InstallFolder install;
  install.Write(L"app.asar", ArchiveHolding("old archive"));
  const fs::path update = install.Resources() / L"app.asar.update";
  fs::copy_file(archive, update);
  if (!FlushToDisk(update)) return std::nullopt;
  const auto start = Clock::now();
  const Process updater = StartUpdater(install);
  const auto exitCode = updater.WaitForExit(120s);
  const double time = Milliseconds(Clock::now() - start);
  EndEverythingRunningFrom(install);
  if (exitCode != 0u) return std::nullopt;
  return time;
}

// Reads the file front to back in the check's reads and hashes it whole.
std::optional<double> TimeReadAndHash(const fs::path& file) {
  const auto start = Clock::now();
  const UniqueFileHandle handle(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!handle) return std::nullopt;
  const Sha256Algorithm algorithm;
  Sha256 hash(algorithm);
  std::vector<std::uint8_t> buffer(kArchiveReadSize);
  DWORD read = 0;
  do {
    if (!ReadFile(handle.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) return std::nullopt;
    hash.Update({buffer.data(), read});
  } while (read > 0);
  if (!hash.Finish()) return std::nullopt;
  return Milliseconds(Clock::now() - start);
}

std::optional<double> TimeCheck(const fs::path& file) {
  const auto start = Clock::now();
  WindowsUpdateFileCalls calls;
  UpdateFile update(calls);
  if (update.Open(file.wstring()) != UpdateFileStatus{} || update.Check() != UpdateFileStatus{}) return std::nullopt;
  return Milliseconds(Clock::now() - start);
}

template <typename Measure>
std::optional<double> MedianOf(Measure measure, const fs::path& file) {
  std::vector<double> times;
  for (int repetition = 0; repetition < kRepetitions; ++repetition) {
    const auto time = measure(file);
    if (!time) return std::nullopt;
    times.push_back(*time);
  }
  return Median(times);
}

}  // namespace

int main() {
  const fs::path small = BenchArchive(L"small.asar");
  const fs::path large = BenchArchive(L"large.asar");
  std::error_code error;
  const auto largeBytes = fs::file_size(large, error);
  if (error) {
    std::fprintf(stderr, "no bench archives in %ls\n", BenchArchive(L"").c_str());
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
  const auto floor = MedianOf(TimeReadAndHash, large);
  const auto check = MedianOf(TimeCheck, large);
  if (!floor || !check) {
    std::fprintf(stderr, "reading or checking the large archive failed\n");
    return 1;
  }
  const double extra = Median(largeRuns) - Median(smallRuns);
  const double mebibytes = static_cast<double>(largeBytes) / (1 << 20);
  std::printf("| archive check measure (median of %d) | time |\n|---|---|\n", kRepetitions);
  std::printf("| updater.exe, successful run, small archive (%ju bytes) | %.0f ms |\n",
              static_cast<std::uintmax_t>(fs::file_size(small)), Median(smallRuns));
  std::printf("| updater.exe, successful run, %.0f MiB archive | %.0f ms |\n", mebibytes, Median(largeRuns));
  std::printf("| extra time of the large run | %.0f ms |\n", extra);
  std::printf("| floor: read and SHA-256 the %.0f MiB once (CNG) | %.0f ms (%.0f MiB/s) |\n", mebibytes, *floor,
              mebibytes / *floor * 1000);
  std::printf("| the check alone on the %.0f MiB archive | %.0f ms |\n", mebibytes, *check);
  std::printf("| extra time / floor (goal: at most 1.2) | %.2f |\n", extra / *floor);
  return 0;
}
