// Measures what leaving a launcher's job costs the updater under Wine: the
// time from its start to its log being held, started plainly and started in
// a job that ends it with its holder (breakaway allowed), which it leaves by
// starting itself again.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "install_folder.h"
#include "process_handle.h"
#include "process_list.h"
#include "process_tree.h"
#include "unique_handle.h"
#include "updater_process.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kRepetitions = 11;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Milliseconds from the updater's start to its log held; nullopt on failure.
std::optional<double> TimeToLogHeld(const InstallFolder& install, const fs::path& updater, HANDLE job) {
  const auto start = Clock::now();
  const Process process =
      job ? StartUpdaterInJob(install, job, updater) : Process::Start(updater, L"", install.Resources());
  if (!process) return std::nullopt;
  const auto held = WaitUntilLogHeld(install, 10s);
  // The run stops nothing for seconds after it takes its log: ended here, copy and all.
  for (const DWORD running : RunningCopiesOf(updater)) EndProcessTree(running);
  (void)process.WaitForExit(5s);
  std::error_code ignored;
  fs::remove(install.Resources() / L"updater.log", ignored);
  if (!held) return std::nullopt;
  return std::chrono::duration<double, std::milli>(*held - start).count();
}

}  // namespace

int main() {
  const InstallFolder install;
  const fs::path updater = install.Resources() / L"updater.exe";
  fs::copy_file(BuiltProgram(L"updater.exe"), updater);
  install.Write(L"app.asar", ArchiveHolding("old archive"));
  std::vector<double> plain;
  std::vector<double> inJob;
  // Interleaved, so that a slower stretch of the machine weighs on both.
  for (int repetition = 0; repetition < kRepetitions; ++repetition) {
    const auto plainTime = TimeToLogHeld(install, updater, nullptr);
    const UniqueProcessHandle job = KillOnCloseJob();
    const auto jobTime = job ? TimeToLogHeld(install, updater, job.Get()) : std::nullopt;
    if (!plainTime || !jobTime) {
      std::fprintf(stderr, "an updater did not take its log\n");
      return 1;
    }
    plain.push_back(*plainTime);
    inJob.push_back(*jobTime);
  }
  std::printf("| updater start to its log held (median of %d) | time |\n|---|---|\n", kRepetitions);
  std::printf("| started plainly | %.0f ms |\n", Median(plain));
  std::printf("| started in a kill-on-close job, left by a restart | %.0f ms |\n", Median(inJob));
  std::printf("| the restart's cost (goal: under 100 ms) | %.0f ms |\n", Median(inJob) - Median(plain));
  return 0;
}
