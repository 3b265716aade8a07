#include "process_list.h"

#include <algorithm>
#include <map>
#include <optional>

#include "process_snapshot.h"
#include "unique_handle.h"

namespace {

// Identifiers are reused: a process older than the one now carrying its
// parent's identifier is no child of it (Wine's own services are, to a
// launcher that got the identifier of the long-gone process that started them).
// Without both times nothing is taken for a child: these helpers end what they
// find, and ending Wine's own processes would break every later test.
bool IsChildOf(const std::optional<std::uint64_t>& created, const std::optional<std::uint64_t>& parentCreated) {
  return created && parentCreated && *created >= *parentCreated;
}

}  // namespace

std::vector<ProcessEntry> ListProcesses() {
  std::vector<ProcessEntry> processes = ReadProcessSnapshot().value_or(std::vector<ProcessEntry>{});
  for (ProcessEntry& process : processes) {
    if (!IsStillStarting(process)) process.created = ProcessCreationTime(process.processId);
  }
  return processes;
}

std::vector<ProcessEntry> DescendantsOf(const std::vector<ProcessEntry>& processes, DWORD rootId) {
  std::vector<ProcessEntry> descendants;
  std::vector<std::pair<DWORD, std::optional<std::uint64_t>>> parents{{rootId, ProcessCreationTime(rootId)}};
  // Breadth first over a fixed list; the bound keeps a cycle of reused
  // identifiers from looping.
  for (std::size_t next = 0; next < parents.size() && parents.size() <= processes.size(); ++next) {
    const auto [parentId, parentCreated] = parents[next];
    for (const ProcessEntry& process : processes) {
      if (process.parentProcessId == parentId && process.processId != rootId &&
          IsChildOf(process.created, parentCreated)) {
        descendants.push_back(process);
        parents.emplace_back(process.processId, process.created);
      }
    }
  }
  return descendants;
}

std::filesystem::path ExecutableOf(DWORD processId) {
  const UniqueProcessHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return {};
  std::wstring path(32768, L'\0');
  auto size = static_cast<DWORD>(path.size());
  if (!QueryFullProcessImageNameW(process.Get(), 0, path.data(), &size)) return {};
  path.resize(size);
  return path;
}

void EndProcessTree(DWORD rootId) {
  // Top down, and looked at again until every member is gone: a process being
  // ended may still be starting a child, found next time by its parent. The
  // identifiers gathered keep the chain when a middle process is gone already,
  // and their creation times, read while they lived, tell reused ones apart.
  // A child still being created is waited for until it is listed whole.
  std::map<DWORD, std::optional<std::uint64_t>> members{{rootId, ProcessCreationTime(rootId)}};
  std::vector<UniqueProcessHandle> ended;
  const auto terminate = [&](DWORD id) {
    UniqueProcessHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
    if (!process) return;
    TerminateProcess(process.Get(), 1);
    ended.push_back(std::move(process));
  };
  terminate(rootId);
  for (int look = 0; look < 500; ++look) {
    bool found = false;
    for (const ProcessEntry& process : ListProcesses()) {
      const auto parent = members.find(process.parentProcessId);
      if (parent == members.end() || members.count(process.processId)) continue;
      if (IsStillStarting(process)) {
        found = true;
        continue;
      }
      if (!IsChildOf(process.created, parent->second)) continue;
      members.emplace(process.processId, process.created);
      terminate(process.processId);
      found = true;
    }
    const bool allGone = std::all_of(ended.begin(), ended.end(), [](const UniqueProcessHandle& process) {
      return WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0;
    });
    if (!found && allGone) return;
    Sleep(10);
  }
}
