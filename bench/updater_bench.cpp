// Measures the updater under Wine: a whole successful run beyond its fixed
// pauses, and the termination of a 30-process launcher tree.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "install_folder.h"
#include "process_list.h"
#include "process_termination.h"
#include "process_tree.h"
#include "toolhelp_process_table.h"
#include "updater_process.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kRepetitions = 5;
constexpr double kFixedPausesMs = 4000;

// Counts the snapshots a walk takes of the real process list.
class CountingProcessTable final : public ProcessTable {
 public:
  int snapshots = 0;

  std::optional<std::vector<ProcessEntry>> TakeSnapshot() override {
    ++snapshots;
    return real_.TakeSnapshot();
  }
  void Terminate(std::uint32_t id) override { real_.Terminate(id); }
  void AwaitTerminated() override { real_.AwaitTerminated(); }
  std::uint32_t CurrentProcessId() override { return real_.CurrentProcessId(); }
  void Pause(std::chrono::milliseconds duration) override { real_.Pause(duration); }

 private:
  ToolhelpProcessTable real_;
};

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// TerminateProcess returns before the process is gone: give each a moment.
bool TreeIsGone(const ProcessTree& tree) {
  bool gone = tree.root.WaitForExit(5s).has_value();
  for (const TreeMember& member : tree.descendants) {
    if (member.process.WaitForExit(5s)) continue;
    std::fprintf(stderr, "survivor: %u (%ls), child of %u\n", member.entry.processId, member.entry.imageName.c_str(),
                 member.entry.parentProcessId);
    gone = false;
  }
  return gone;
}

// Ends what the updater started again, which this program did not start itself.
void EndRelaunchedLaunchers(const InstallFolder& install) {
  for (DWORD launcher : RunningCopiesOf(install.Launcher())) EndProcessTree(launcher);
}

int MeasureTermination(const wchar_t* shape, const wchar_t* arguments, std::size_t descendants) {
  std::vector<double> times;
  int snapshots = 0;
  for (int repetition = 0; repetition < kRepetitions; ++repetition) {
    InstallFolder install;
    auto tree = StartProcessTree(install.Launcher(), arguments, descendants, install.Root());
    if (!tree) {
      std::fprintf(stderr, "the launcher tree did not start\n");
      return 1;
    }
    CountingProcessTable table;
    const auto start = Clock::now();
    KillProcess(table, L"ZARVEN_LAUNCHER.exe");
    times.push_back(Milliseconds(Clock::now() - start));
    snapshots = table.snapshots;
    if (!TreeIsGone(*tree)) {
      std::fprintf(stderr, "part of the launcher tree survived\n");
      return 1;
    }
  }
  std::printf("| KillProcess, launcher tree of %zu processes (%ls) | %.0f ms | %d snapshots |\n", descendants + 1,
              shape, Median(times), snapshots);
  return 0;
}

int MeasureUpdateRun() {
  std::vector<double> beyondPauses;
  for (int repetition = 0; repetition < kRepetitions; ++repetition) {
    InstallFolder install;
    install.Write(L"app.asar", "old archive");
    install.Write(L"app.asar.update", "new archive");
    auto tree = StartProcessTree(install.Launcher(), L"--children 2 --grandchildren 1", 4, install.Root());
    const auto start = Clock::now();
    Process updater = StartUpdater(install);
    const auto exitCode = updater.WaitForExit(30s);
    beyondPauses.push_back(Milliseconds(Clock::now() - start) - kFixedPausesMs);
    EndRelaunchedLaunchers(install);
    if (!tree || exitCode != 0u) {
      std::fprintf(stderr, "the update run failed\n");
      return 1;
    }
  }
  std::printf("| updater.exe, successful run with a launcher tree, beyond its 4 s of pauses | %.0f ms | |\n",
              Median(beyondPauses));
  return 0;
}

}  // namespace

int main() {
  std::printf("| updater measure (median of %d) | time | walk |\n|---|---|---|\n", kRepetitions);
  std::fflush(stdout);
  if (MeasureUpdateRun() != 0) return 1;
  if (MeasureTermination(L"29 children", L"--children 29 --grandchildren 0", 29) != 0) return 1;
  if (MeasureTermination(L"5 children with 5 grandchildren each", L"--children 5 --grandchildren 5", 30) != 0) return 1;
  return 0;
}
