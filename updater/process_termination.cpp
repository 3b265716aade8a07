#include "process_termination.h"

#include <functional>
#include <unordered_set>

#include "image_name.h"
#include "stop_flag.h"

namespace {

using namespace std::chrono_literals;

constexpr int kMaxKillPasses = 10;
constexpr auto kPauseBetweenPasses = 500ms;

// Visits the entries in order until `visit` returns true; like a Toolhelp
// walk, it also stops after the current entry once the stop flag is set.
bool VisitUntil(const std::vector<ProcessEntry>& entries, const std::function<bool(const ProcessEntry&)>& visit) {
  for (const ProcessEntry& entry : entries) {
    if (visit(entry)) return true;
    if (g_shouldExit.load()) break;
  }
  return false;
}

// Process identifiers are reused, so an entry may name as its parent a
// long-dead process whose identifier the walked process now carries. Such an
// entry was created before the walked process; a real child never is.
bool IsChildOf(ProcessTable& table, const ProcessEntry& entry, std::optional<std::uint64_t> parentCreated) {
  if (!parentCreated) return true;
  const auto created = table.CreationTime(entry.processId);
  return !created || *created >= *parentCreated;
}

// `walked` keeps the walk finite when reused identifiers form a cycle.
void KillTree(ProcessTable& table, std::uint32_t processId, std::unordered_set<std::uint32_t>& walked) {
  // A launcher usually starts the updater: terminating that tree must not end the updater itself.
  if (processId == table.CurrentProcessId()) return;
  if (!walked.insert(processId).second) return;

  const auto snapshot = table.TakeSnapshot();
  if (!snapshot) return;
  const auto created = table.CreationTime(processId);
  VisitUntil(*snapshot, [&](const ProcessEntry& entry) {
    if (entry.parentProcessId == processId && IsChildOf(table, entry, created)) {
      KillTree(table, entry.processId, walked);
    }
    return false;
  });
  table.Terminate(processId);
}

}  // namespace

bool IsProcessRunning(ProcessTable& table, const std::wstring& imageName) {
  const auto snapshot = table.TakeSnapshot();
  if (!snapshot) return false;
  return VisitUntil(*snapshot, [&](const ProcessEntry& entry) { return SameImageName(entry.imageName, imageName); });
}

void KillProcessTree(ProcessTable& table, std::uint32_t processId) {
  std::unordered_set<std::uint32_t> walked;
  KillTree(table, processId, walked);
}

void KillProcess(ProcessTable& table, const std::wstring& imageName) {
  for (int pass = 0; pass < kMaxKillPasses; ++pass) {
    if (!IsProcessRunning(table, imageName) || g_shouldExit.load()) return;

    const auto snapshot = table.TakeSnapshot();
    if (!snapshot) return;
    VisitUntil(*snapshot, [&](const ProcessEntry& entry) {
      if (SameImageName(entry.imageName, imageName)) KillProcessTree(table, entry.processId);
      return false;
    });

    if (IsProcessRunning(table, imageName)) table.Pause(kPauseBetweenPasses);
  }
}
