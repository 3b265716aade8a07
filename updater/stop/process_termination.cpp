#include "process_termination.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "image_name.h"
#include "stop_flag.h"
#include "system_codes.h"

namespace {

using namespace std::chrono_literals;

constexpr int kMaxPasses = 10;
constexpr auto kPauseBetweenPasses = 500ms;
// OpenProcess's answer for an identifier no process has: gone, not refused.
constexpr SystemCode kErrorNoSuchProcess = kErrorInvalidParameter;

using Snapshot = std::vector<ProcessEntry>;

// A process this run ended and still holds open, so that no other process
// can carry its identifier: a later process naming it as parent is its child.
struct EndedProcess {
  std::uint32_t processId;
  std::uint64_t created;
};

// Process identifiers are reused, so an entry may name as its parent a
// long-dead process whose identifier `parent` now carries. Such an entry was
// created before `parent`; a real child never is. A parent whose time is not
// known cannot vouch for its children: a launcher's helper started after the
// first listing (Wine hands out a freed identifier at once) would make any
// older process naming that identifier its child. The next pass holds it.
// A process still being created is nobody's child yet: ending it then brings
// Wine's server down, and a later pass finds it whole.
bool IsChildOf(const ProcessEntry& entry, const ProcessEntry& parent) {
  return !IsStillStarting(entry) && parent.created && (!entry.created || *entry.created >= *parent.created);
}

// A process this run ended was starting a helper that the snapshot lists
// still being created: a later pass ends it, once it is listed whole.
bool HasHelperStarting(const Snapshot& snapshot, const std::vector<EndedProcess>& ended) {
  return std::any_of(snapshot.begin(), snapshot.end(), [&](const ProcessEntry& entry) {
    return IsStillStarting(entry) && std::any_of(ended.begin(), ended.end(), [&](const EndedProcess& parent) {
             return parent.processId == entry.parentProcessId;
           });
  });
}

// A list that cannot be taken ends the stop, its code kept for the log.
std::optional<Snapshot> Look(ProcessTable& table, StopReport& report) {
  Snapshot snapshot;
  if (const SystemCode error = table.TakeSnapshot(snapshot); error != kErrorSuccess) {
    report.listError = error;
    return std::nullopt;
  }
  return snapshot;
}

bool RunsImage(const Snapshot& snapshot, const std::wstring& imageName) {
  return std::any_of(snapshot.begin(), snapshot.end(),
                     [&](const ProcessEntry& entry) { return SameImageName(entry.imageName, imageName); });
}

// Terminates trees within one snapshot: the parent-to-children map is built
// once, so a pass costs one snapshot however large the trees are, and no
// process started after the snapshot can make the pass longer.
class TreeTermination {
 public:
  TreeTermination(ProcessTable& table, const Snapshot& snapshot, const std::vector<std::uint32_t>& spared,
                  std::vector<EndedProcess>& ended, StopReport& report)
      : table_(table), spared_(spared), ended_(ended), report_(report) {
    for (const ProcessEntry& entry : snapshot) childrenOf_[entry.parentProcessId].push_back(&entry);
  }

  // A launcher usually starts the updater, and may give it a console whose
  // host runs in the launcher's tree: ending either would end the run.
  [[nodiscard]] bool IsSpared(const ProcessEntry& entry) const {
    return std::find(spared_.begin(), spared_.end(), entry.processId) != spared_.end();
  }

  // Helpers whose parent this run ended and that are not older than that
  // parent: started while it was being stopped, now under no launcher.
  [[nodiscard]] bool IsLeftByEndedParent(const ProcessEntry& entry) const {
    return !IsStillStarting(entry) && entry.created &&
           std::any_of(ended_.begin(), ended_.end(), [&](const EndedProcess& parent) {
             return parent.processId == entry.parentProcessId && *entry.created >= parent.created;
           });
  }

  void NoteNotEnded(std::uint32_t processId, const TerminationOutcome& refusal) {
    const NotEnded notEnded{processId, refusal.error, refusal.call};
    for (NotEnded& noted : report_.notEnded) {
      if (noted.processId == processId) {
        noted = notEnded;
        return;
      }
    }
    report_.notEnded.push_back(notEnded);
  }

  // Descendants before their parent. Once the stop flag is set, the children
  // not yet visited are left, but the processes on the current path still end.
  // NOLINTNEXTLINE(misc-no-recursion): each process is walked once, so the depth stays within the table
  void Terminate(const ProcessEntry& root) {
    if (IsSpared(root)) return;
    // Reused identifiers can form a cycle, or a process name itself as its
    // parent; each process is walked once.
    if (!walked_.insert(root.processId).second) return;
    if (const auto children = childrenOf_.find(root.processId); children != childrenOf_.end()) {
      for (const ProcessEntry* child : children->second) {
        if (IsChildOf(*child, root)) Terminate(*child);
        if (g_shouldExit.load()) break;
      }
    }
    const TerminationOutcome outcome = table_.Terminate(root);
    const TerminationResult result = outcome.result;
    const bool ended = result == TerminationResult::Terminated || result == TerminationResult::AlreadyExited;
    // Only a listed creation time can confirm the process, so an ended one has it.
    if (ended && root.created) ended_.push_back({root.processId, *root.created});
    if (result == TerminationResult::Unreachable && outcome.error != kErrorSuccess &&
        outcome.error != kErrorNoSuchProcess) {
      NoteNotEnded(root.processId, outcome);
    }
  }

 private:
  ProcessTable& table_;
  const std::vector<std::uint32_t>& spared_;
  std::vector<EndedProcess>& ended_;
  StopReport& report_;
  std::unordered_map<std::uint32_t, std::vector<const ProcessEntry*>> childrenOf_;
  std::unordered_set<std::uint32_t> walked_;
};

// What a pass leaves to do. Each pass ends with a look at the process list:
// where it shows no launcher and no helper being created, the next pass
// works from that look, with no pause between.
enum class Next {
  Done,
  PassOverTheLook,
  PassAfterPause,       // the look shows a launcher, or a helper still being created
  LookAgainAfterPause,  // nothing left to end: one more look, for a helper that shows late
};

struct PassEnd {
  Next next = Next::Done;
  std::optional<Snapshot> look;  // for PassOverTheLook
};

// The passes of one stop, and what they carry from one to the next: what was
// ended, and how many of those the last wait did not see gone.
class TreeStop {
 public:
  TreeStop(ProcessTable& table, const std::wstring& imageName, StopReport& report)
      : table_(table), imageName_(imageName), report_(report), spared_(table.ProcessesToSpare()) {}

  // Ends what this snapshot shows, waits for it, and looks again; a look
  // again that finds nothing to end or wait for is the last.
  PassEnd Pass(const Snapshot& snapshot, bool lookingAgain) {
    TreeTermination termination(table_, snapshot, spared_, ended_, report_);
    const std::vector<const ProcessEntry*> roots = Roots(snapshot, termination);
    if (roots.empty()) {
      const bool helperStarting = HasHelperStarting(snapshot, ended_);
      if (ended_.empty() || (lookingAgain && !helperStarting)) return {Next::Done};
      // A process ended while it was starting a helper can leave that helper
      // to show in the list only a moment later (under Wine, once its first
      // thread runs): the stop looks once more, after a pause, before it ends.
      // One still exiting can still start one, and one listed still being
      // created cannot be ended yet: until then, a pass only waits.
      if (stillExiting_ == 0 && !helperStarting) return {Next::LookAgainAfterPause};
    }
    for (const ProcessEntry* root : roots) {
      termination.Terminate(*root);
      if (g_shouldExit.load()) return {Next::Done};
    }
    return AwaitAndLook();
  }

 private:
  [[nodiscard]] std::vector<const ProcessEntry*> Roots(const Snapshot& snapshot,
                                                       const TreeTermination& termination) const {
    std::vector<const ProcessEntry*> roots;
    for (const ProcessEntry& entry : snapshot) {
      const bool wanted = SameImageName(entry.imageName, imageName_) || termination.IsLeftByEndedParent(entry);
      if (wanted && !termination.IsSpared(entry)) roots.push_back(&entry);
    }
    return roots;
  }

  PassEnd AwaitAndLook() {
    const AwaitOutcome awaited = table_.AwaitTerminated();
    stillExiting_ = awaited.stillExiting;
    if (awaited.error != kErrorSuccess) report_.waitError = awaited.error;
    if (++passes_ == kMaxPasses) return {Next::Done};
    std::optional<Snapshot> look = Look(table_, report_);
    if (!look) return {Next::Done};
    if (RunsImage(*look, imageName_) || HasHelperStarting(*look, ended_)) return {Next::PassAfterPause};
    return {Next::PassOverTheLook, std::move(look)};
  }

  ProcessTable& table_;
  const std::wstring& imageName_;
  StopReport& report_;
  const std::vector<std::uint32_t> spared_;
  std::vector<EndedProcess> ended_;
  std::size_t stillExiting_ = 0;
  int passes_ = 0;
};

void EndTrees(ProcessTable& table, const std::wstring& imageName, StopReport& report) {
  TreeStop stop(table, imageName, report);
  std::optional<Snapshot> snapshot;
  bool lookingAgain = false;
  for (;;) {
    if (g_shouldExit.load()) return;
    if (!snapshot) snapshot = Look(table, report);
    if (!snapshot) return;
    PassEnd end = stop.Pass(*snapshot, lookingAgain);
    lookingAgain = end.next == Next::LookAgainAfterPause;
    switch (end.next) {
      case Next::Done:
        return;
      case Next::PassOverTheLook:
        snapshot = std::move(end.look);
        break;
      case Next::PassAfterPause:
      case Next::LookAgainAfterPause:
        table.Pause(kPauseBetweenPasses);
        snapshot.reset();
        break;
    }
  }
}

}  // namespace

StopReport StopProcessTrees(ProcessTable& table, const std::wstring& imageName) {
  StopReport report;
  EndTrees(table, imageName, report);
  table.ReleaseHeld();
  return report;
}
