#include "process_termination.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "image_name.h"
#include "stop_flag.h"

namespace {

using namespace std::chrono_literals;

constexpr int kMaxKillPasses = 10;
constexpr auto kPauseBetweenPasses = 500ms;

using Snapshot = std::vector<ProcessEntry>;

// A process this run terminated, remembered so that helpers it started while
// it was being stopped can be found after it is gone.
struct EndedProcess {
  std::uint32_t processId;
  std::optional<std::uint64_t> created;
};

// Process identifiers are reused, so an entry may name as its parent a
// long-dead process whose identifier `parent` now carries. Such an entry was
// created before `parent`; a real child never is.
bool IsChildOf(const ProcessEntry& entry, const ProcessEntry& parent) {
  return !entry.created || !parent.created || *entry.created >= *parent.created;
}

bool RunsImage(const Snapshot& snapshot, const std::wstring& imageName) {
  for (const ProcessEntry& entry : snapshot) {
    if (SameImageName(entry.imageName, imageName)) return true;
  }
  return false;
}

// Terminates trees within one snapshot: the parent-to-children map is built
// once, so a pass costs one snapshot however large the trees are, and no
// process started after the snapshot can make the pass longer.
class TreeTermination {
 public:
  TreeTermination(ProcessTable& table, const Snapshot& snapshot, std::vector<EndedProcess>& ended)
      : table_(table), self_(table.CurrentProcessId()), ended_(ended) {
    for (const ProcessEntry& entry : snapshot) {
      byId_.emplace(entry.processId, &entry);
      childrenOf_[entry.parentProcessId].push_back(&entry);
    }
  }

  // Helpers whose parent this run terminated and that are not older than
  // that parent: started while it was being stopped, now under no launcher.
  [[nodiscard]] bool IsLeftByEndedParent(const ProcessEntry& entry) const {
    for (const EndedProcess& parent : ended_) {
      if (parent.processId != entry.parentProcessId) continue;
      if (!parent.created || !entry.created || *entry.created < *parent.created) continue;
      // The parent's identifier may already belong to a newer process, whose children these are.
      const auto live = byId_.find(parent.processId);
      if (live != byId_.end() && live->second->created != parent.created) continue;
      return true;
    }
    return false;
  }

  // Descendants before their parent. Once the stop flag is set, the children
  // not yet visited are left, but the processes on the current path still end.
  void Terminate(const ProcessEntry& root) {
    // A launcher usually starts the updater: ending that tree must not end the updater itself.
    if (root.processId == self_) return;
    // Reused identifiers can form a cycle; each process is walked once.
    if (!walked_.insert(root.processId).second) return;
    if (const auto children = childrenOf_.find(root.processId); children != childrenOf_.end()) {
      for (const ProcessEntry* child : children->second) {
        if (child->processId != root.processId && IsChildOf(*child, root)) Terminate(*child);
        if (g_shouldExit.load()) break;
      }
    }
    table_.Terminate(root.processId);
    ended_.push_back({root.processId, root.created});
  }

 private:
  ProcessTable& table_;
  const std::uint32_t self_;
  std::vector<EndedProcess>& ended_;
  std::unordered_map<std::uint32_t, const ProcessEntry*> byId_;
  std::unordered_map<std::uint32_t, std::vector<const ProcessEntry*>> childrenOf_;
  std::unordered_set<std::uint32_t> walked_;
};

}  // namespace

bool IsProcessRunning(ProcessTable& table, const std::wstring& imageName) {
  const auto snapshot = table.TakeSnapshot();
  if (!snapshot) return false;
  // Like a Toolhelp walk, the look stops after the current entry once the stop flag is set.
  for (const ProcessEntry& entry : *snapshot) {
    if (SameImageName(entry.imageName, imageName)) return true;
    if (g_shouldExit.load()) break;
  }
  return false;
}

void KillProcessTree(ProcessTable& table, std::uint32_t processId) {
  const auto snapshot = table.TakeSnapshot();
  if (!snapshot) return;
  std::vector<EndedProcess> ended;
  TreeTermination termination(table, *snapshot, ended);
  const auto listed = std::find_if(snapshot->begin(), snapshot->end(),
                                   [&](const ProcessEntry& entry) { return entry.processId == processId; });
  // Not in the list (gone already, say): only the process itself is left to end.
  termination.Terminate(listed != snapshot->end() ? *listed : ProcessEntry{processId, 0, {}, std::nullopt});
}

void KillProcess(ProcessTable& table, const std::wstring& imageName) {
  std::vector<EndedProcess> ended;
  // The look after a pass serves as the next pass's snapshot when no pause comes between.
  std::optional<Snapshot> snapshot;
  for (int pass = 0; pass < kMaxKillPasses; ++pass) {
    if (g_shouldExit.load()) return;
    if (!snapshot) snapshot = table.TakeSnapshot();
    if (!snapshot) return;

    TreeTermination termination(table, *snapshot, ended);
    std::vector<const ProcessEntry*> roots;
    for (const ProcessEntry& entry : *snapshot) {
      if (SameImageName(entry.imageName, imageName) || termination.IsLeftByEndedParent(entry)) roots.push_back(&entry);
    }
    if (roots.empty()) return;
    for (const ProcessEntry* root : roots) {
      termination.Terminate(*root);
      if (g_shouldExit.load()) return;
    }

    table.AwaitTerminated();
    snapshot = table.TakeSnapshot();
    if (!snapshot) return;
    if (RunsImage(*snapshot, imageName)) {
      table.Pause(kPauseBetweenPasses);
      snapshot.reset();
    }
  }
}
