// What the update file check adds to a whole updater run under Wine: runs
// with a small and a large archive from the archive tool, beside the floor,
// reading and hashing the large archive once with the system's SHA-256.
//   archive_check_bench
// Or the check alone on one archive of many entries, beside its floor
// (parsing the header once and hashing the data once), and the memory it
// takes; one archive a process, so that the peak is the check's:
//   archive_check_bench --entries <archive>
// The archives are made by tools/bench into bin/asar-bench.
#include <windows.h>

#include <psapi.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "archive_check.h"
#include "asar_header_json.h"
#include "install_folder.h"
#include "module_folder.h"
#include "process_tree.h"
#include "sha256.h"
#include "update_file.h"
#include "update_run_timing.h"
#include "updater_process.h"
#include "windows_update_file_calls.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kRepetitions = 3;

fs::path BenchArchive(const wchar_t* name) { return fs::path(ModuleFolder()) / L"asar-bench" / name; }

// Hashes the next `count` bytes of the open file, in the check's reads.
bool HashNext(UpdateFileCalls& file, std::uint64_t count) {
  const Sha256Algorithm algorithm;
  Sha256 hash(algorithm);
  std::vector<std::uint8_t> buffer(kArchiveReadSize);
  while (count > 0) {
    const auto part = std::span(buffer).first(static_cast<std::size_t>(std::min<std::uint64_t>(count, buffer.size())));
    if (file.Read(part) != kErrorSuccess) return false;
    hash.Update(part);
    count -= part.size();
  }
  return hash.Finish().has_value();
}

// Reads the file front to back in the check's reads and hashes it whole.
std::optional<double> TimeReadAndHash(const fs::path& file) {
  const auto start = Clock::now();
  WindowsUpdateFileCalls calls;
  OpenFileFacts facts;
  if (calls.Open(file.wstring()) != kErrorSuccess || calls.QueryFacts(file.wstring(), facts) != kErrorSuccess ||
      !HashNext(calls, facts.size)) {
    return std::nullopt;
  }
  return Milliseconds(Clock::now() - start);
}

std::optional<double> TimeCheck(const fs::path& file) {
  const auto start = Clock::now();
  WindowsUpdateFileCalls calls;
  UpdateFile update(calls);
  if (update.Open(file.wstring()) != UpdateFileStatus{} || update.Check() != UpdateFileStatus{}) return std::nullopt;
  return Milliseconds(Clock::now() - start);
}

// The archive's first 16 bytes: the header's size at 4, its JSON text's length at 12.
struct ArchivePrefix {
  std::uint32_t headerSize = 0;
  std::uint32_t textLength = 0;
};

std::optional<ArchivePrefix> ReadPrefix(UpdateFileCalls& file) {
  std::uint8_t bytes[16];
  if (file.Read(bytes) != kErrorSuccess) return std::nullopt;
  const auto field = [&](int at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
  };
  return ArchivePrefix{.headerSize = field(4), .textLength = field(12)};
}

// The least any check must do: read the file once, parse the header's JSON
// once (as the check does, in place) and SHA-256 the file data once.
std::optional<double> TimeParseAndHash(const fs::path& file) {
  const auto start = Clock::now();
  WindowsUpdateFileCalls calls;
  OpenFileFacts facts;
  if (calls.Open(file.wstring()) != kErrorSuccess || calls.QueryFacts(file.wstring(), facts) != kErrorSuccess)
    return std::nullopt;
  const auto prefix = ReadPrefix(calls);
  if (!prefix) return std::nullopt;
  // What follows the prefix: the rest of the header, and the parser's tail.
  std::string header(prefix->headerSize - 8 + kHeaderJsonTail, '\0');
  if (calls.Read({reinterpret_cast<std::uint8_t*>(header.data()), header.size() - kHeaderJsonTail}) != kErrorSuccess) {
    return std::nullopt;
  }
  header[prefix->textLength] = '\0';
  rapidjson::InsituStringStream stream(header.data());
  rapidjson::BaseReaderHandler<> ignore;
  constexpr unsigned kFlags =
      rapidjson::kParseIterativeFlag | rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag;
  if (rapidjson::Reader().Parse<kFlags>(stream, ignore).IsError()) return std::nullopt;
  if (!HashNext(calls, facts.size - prefix->headerSize - 8)) return std::nullopt;
  return Milliseconds(Clock::now() - start);
}

PROCESS_MEMORY_COUNTERS MemoryCounters() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
  return counters;
}

double Megabytes(std::uint64_t bytes) { return static_cast<double>(bytes) / 1e6; }

// One table row: the check on `name` beside its floor, and what it held at most.
int MeasureManyEntries(const std::wstring& name) {
  const fs::path file = BenchArchive(name.c_str());
  std::error_code error;
  const auto bytes = fs::file_size(file, error);
  if (error) {
    std::fprintf(stderr, "no bench archive %ls\n", file.c_str());
    return 1;
  }
  // First, before anything else has grown the process: the check's peak.
  const PROCESS_MEMORY_COUNTERS before = MemoryCounters();
  if (!TimeCheck(file)) {
    std::fprintf(stderr, "the check did not find %ls usable\n", file.c_str());
    return 1;
  }
  const PROCESS_MEMORY_COUNTERS after = MemoryCounters();
  const auto prefix = [&]() -> std::optional<ArchivePrefix> {
    // Closed again before the timed runs, which open the file for themselves.
    WindowsUpdateFileCalls calls;
    return calls.Open(file.wstring()) == kErrorSuccess ? ReadPrefix(calls) : std::nullopt;
  }();
  if (!prefix) return 1;
  // Interleaved, so that a change of load meets both alike.
  std::vector<double> checks, floors;
  for (int repetition = 0; repetition < 5; ++repetition) {
    const auto check = TimeCheck(file);
    const auto floor = TimeParseAndHash(file);
    if (!check || !floor) return 1;
    checks.push_back(*check);
    floors.push_back(*floor);
  }
  const double peak = Megabytes(after.PeakWorkingSetSize - std::min(after.PeakWorkingSetSize, before.WorkingSetSize));
  std::printf("| %ls | %.1f MB | %.1f MB | %.0f ms | %.0f ms | %.2f | %.1f MB |\n", name.c_str(), Megabytes(bytes),
              Megabytes(prefix->headerSize), Median(checks), Median(floors), Median(checks) / Median(floors), peak);
  return 0;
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

int MeasureUpdateRuns() {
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
  std::printf("| extra time / floor | %.2f |\n", extra / *floor);
  std::printf("| large run / small run (goal: at most 1.05) | %.3f |\n", Median(largeRuns) / Median(smallRuns));
  return 0;
}

int main(int argc, char** argv) {
  // The bench archives have ASCII names.
  if (argc == 3 && std::strcmp(argv[1], "--entries") == 0) return MeasureManyEntries(fs::path(argv[2]).wstring());
  return MeasureUpdateRuns();
}
