#include "process_list.h"

#include <tlhelp32.h>

#include <algorithm>
#include <map>
#include <optional>

#include "unique_handle.h"

namespace {

std::optional<ULONGLONG> CreationTime(DWORD processId) {
  const UniqueProcessHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!process || !GetProcessTimes(process.Get(), &created, &exited, &kernel, &user)) return std::nullopt;
  return (ULONGLONG{created.dwHighDateTime} << 32) | created.dwLowDateTime;
}

// Identifiers are reused: a process older than the one now carrying its
// parent's identifier is no child of it (Wine's own services are, to a
// launcher that got the identifier of the long-gone process that started them).
// Without both times nothing is taken for a child: these helpers end what they
// find, and ending Wine's own processes would break every later test.
bool IsChildOf(DWORD processId, std::optional<ULONGLONG> parentCreated) {
  const auto created = CreationTime(processId);
  return created && parentCreated && *created >= *parentCreated;
}

}  // namespace

std::vector<RunningProcess> ListProcesses() {
  std::vector<RunningProcess> processes;
  const UniqueFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return processes;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL read = Process32FirstW(snapshot.Get(), &entry); read; read = Process32NextW(snapshot.Get(), &entry)) {
    processes.push_back({entry.th32ProcessID, entry.th32ParentProcessID, entry.szExeFile});
  }
  return processes;
}

std::vector<RunningProcess> DescendantsOf(const std::vector<RunningProcess>& processes, DWORD rootId) {
  std::vector<RunningProcess> descendants;
  std::vector<DWORD> parents{rootId};
  // Breadth first over a fixed list; the bound keeps a cycle of reused
  // identifiers from looping.
  for (std::size_t next = 0; next < parents.size() && parents.size() <= processes.size(); ++next) {
    const auto parentCreated = CreationTime(parents[next]);
    for (const RunningProcess& process : processes) {
      if (process.parentId == parents[next] && process.id != rootId && IsChildOf(process.id, parentCreated)) {
        descendants.push_back(process);
        parents.push_back(process.id);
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
  std::map<DWORD, std::optional<ULONGLONG>> members{{rootId, CreationTime(rootId)}};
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
    for (const RunningProcess& process : ListProcesses()) {
      const auto parent = members.find(process.parentId);
      if (parent == members.end() || members.count(process.id) || !IsChildOf(process.id, parent->second)) continue;
      members.emplace(process.id, CreationTime(process.id));
      terminate(process.id);
      found = true;
    }
    const bool allGone = std::all_of(ended.begin(), ended.end(), [](const UniqueProcessHandle& process) {
      return WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0;
    });
    if (!found && allGone) return;
    Sleep(10);
  }
}
