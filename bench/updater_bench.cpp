// Measures the updater under Wine: whole successful runs with a small and a
// large launcher tree to stop, and StopProcessTrees on its own on a large tree.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "install_folder.h"
#include "process_termination.h"
#include "process_tree.h"
#include "toolhelp_process_table.h"
#include "updater_process.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Starting a few hundred processes under Wine takes tens of seconds.
constexpr auto kTreeStartLimit = 180s;

// Both fields must describe the same tree. The count leaves out the root, so messages and table
// rows add one to it.
struct TreeShape {
  const wchar_t* arguments;
  std::size_t descendants;
};
constexpr TreeShape kSmallTree{L"--children 2 --grandchildren 0", 2};
// 20 children with 14 children each: 20 + 280 = 300 descendants, 301 processes with the root.
constexpr TreeShape kLargeTree{L"--children 20 --grandchildren 14", 20 + 20 * 14};

// What a StopProcessTrees did to the real process list, and where its time went.
struct WalkCounts {
  int snapshots = 0;
  int pauses = 0;
  // The braces start the durations at zero, which matters because timers only ever add to them.
  Clock::duration inSnapshots{};
  Clock::duration inTerminate{};
  Clock::duration inAwait{};
};

// Adds the time it lives to `total`.
class ScopedTimer {
 public:
  // Keeps a reference, so the total must outlive the timer.
  explicit ScopedTimer(Clock::duration& total) : total_(total), start_(Clock::now()) {}
  ~ScopedTimer() { total_ += Clock::now() - start_; }
  // A copy would add the same stretch of time a second time when it is destroyed.
  ScopedTimer(const ScopedTimer&) = delete;
  ScopedTimer& operator=(const ScopedTimer&) = delete;

 private:
  Clock::duration& total_;
  Clock::time_point start_;
};

// Passes every call on to the real process table, so the walk acts on real processes while its
// calls are counted and timed. The counts are never reset, so each measured walk needs a table of
// its own.
class CountingProcessTable final : public ProcessTable {
 public:
  WalkCounts counts;

  SystemCode TakeSnapshot(std::vector<ProcessEntry>& snapshot) override {
    ++counts.snapshots;
    // Destroyed only after the return value is computed, so the whole forwarded call is timed.
    const ScopedTimer timer(counts.inSnapshots);
    return real_.TakeSnapshot(snapshot);
  }
  TerminationOutcome Terminate(const ProcessEntry& listed) override {
    const ScopedTimer timer(counts.inTerminate);
    return real_.Terminate(listed);
  }
  AwaitOutcome AwaitTerminated() override {
    const ScopedTimer timer(counts.inAwait);
    return real_.AwaitTerminated();
  }
  void ReleaseHeld() override { real_.ReleaseHeld(); }
  std::vector<std::uint32_t> ProcessesToSpare() override { return real_.ProcessesToSpare(); }
  void Pause(std::chrono::milliseconds duration) override {
    // Pauses are counted but not timed; their length shows only in the total time of the walk.
    ++counts.pauses;
    real_.Pause(duration);
  }

 private:
  ToolhelpProcessTable real_;
};

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  // Repetitions here are 3 or 5, so this is the true middle: index 1 or 2 after sorting.
  return values[values.size() / 2];
}

// TerminateProcess returns before the process is gone: give each a moment.
bool TreeIsGone(const ProcessTree& tree) {
  // A survivor does not end the checking: the wait goes on through all descendants, so that each
  // one left is reported. Every process still running can add up to 5 seconds.
  bool gone = tree.root.WaitForExit(5s).has_value();
  for (const TreeMember& member : tree.descendants) {
    if (member.process.WaitForExit(5s)) continue;
    std::fprintf(stderr, "survivor: %u (%ls), child of %u\n", member.entry.processId, member.entry.imageName.c_str(),
                 member.entry.parentProcessId);
    gone = false;
  }
  return gone;
}

std::optional<ProcessTree> StartLauncherTree(const InstallFolder& install, const TreeShape& shape) {
  auto tree = StartProcessTree(install.Launcher(), shape.arguments, shape.descendants, install.Root(), kTreeStartLimit);
  if (!tree) std::fprintf(stderr, "the launcher tree of %zu processes did not start\n", shape.descendants + 1);
  return tree;
}

// The whole run, pauses included: what the user waits for.
int MeasureUpdateRun(const TreeShape& shape, int repetitions) {
  std::vector<double> times;
  for (int repetition = 0; repetition < repetitions; ++repetition) {
    InstallFolder install;
    install.Write(L"app.asar", ArchiveHolding("old archive"));
    install.Write(L"app.asar.update", ArchiveHolding("new archive"));
    const auto tree = StartLauncherTree(install, shape);
    if (!tree) return 1;
    // Started only once the tree is up, so that the slow start of its processes is not measured.
    const auto start = Clock::now();
    const Process updater = StartUpdater(install);
    const auto exitCode = updater.WaitForExit(120s);
    // Taken before TreeIsGone, whose waits would otherwise count as the updater's time.
    times.push_back(Milliseconds(Clock::now() - start));
    const bool gone = TreeIsGone(*tree);
    // Comes before the result is judged, so that a failed run is cleaned up as well.
    EndEverythingRunningFrom(install);
    if (exitCode != 0u || !gone) {
      std::fprintf(stderr, "the update run failed or left part of the tree\n");
      return 1;
    }
  }
  std::printf("| updater.exe, successful run, launcher tree of %zu processes (median of %d) | %.0f ms | |\n",
              shape.descendants + 1, repetitions, Median(times));
  return 0;
}

// Calls StopProcessTrees in this process, without starting updater.exe, so the rest of an update
// run is not in the time. The printed time is the median of all repetitions, but the snapshots,
// pauses and their durations come from the last one alone, so the parts need not add up to the
// median.
int MeasureTermination(const TreeShape& shape, int repetitions) {
  std::vector<double> times;
  WalkCounts last;
  for (int repetition = 0; repetition < repetitions; ++repetition) {
    InstallFolder install;
    const auto tree = StartLauncherTree(install, shape);
    if (!tree) return 1;
    CountingProcessTable table;
    const auto start = Clock::now();
    StopProcessTrees(table, L"ZARVEN_LAUNCHER.exe");
    times.push_back(Milliseconds(Clock::now() - start));
    last = table.counts;
    if (!TreeIsGone(*tree)) {
      std::fprintf(stderr, "part of the launcher tree survived\n");
      return 1;
    }
  }
  std::printf(
      "| StopProcessTrees, launcher tree of %zu processes (median of %d) | %.0f ms | %d snapshots (%.0f ms), "
      "terminating %.0f ms, waiting for the ends %.0f ms, %d pauses |\n",
      shape.descendants + 1, repetitions, Median(times), last.snapshots, Milliseconds(last.inSnapshots),
      Milliseconds(last.inTerminate), Milliseconds(last.inAwait), last.pauses);
  return 0;
}

}  // namespace

int main() {
  std::printf("| updater measure | time | walk |\n|---|---|---|\n");
  // Shows the table's head before the slow runs begin, even when the output is buffered.
  std::fflush(stdout);
  // Each call prints its own row, so rows already measured remain when a later measurement fails
  // and ends the program with 1.
  if (MeasureUpdateRun(kSmallTree, 5) != 0) return 1;
  if (MeasureUpdateRun(kLargeTree, 3) != 0) return 1;
  if (MeasureTermination(kLargeTree, 3) != 0) return 1;
  return 0;
}
