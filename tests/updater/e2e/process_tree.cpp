/*
 * Starts a program and polls process snapshots until enough descendants run under it, then opens
 * each one found; a tree still too small at the deadline is described on stderr and ended. The
 * search for running copies takes one snapshot and does not wait, so callers poll it.
 */
#include "process_tree.h"

#include <cstdio>
#include <sstream>

#include "polling.h"

using namespace std::chrono_literals;

std::optional<ProcessTree> StartProcessTree(const std::filesystem::path& program, const std::wstring& arguments,
                                            std::size_t descendantCount, const std::filesystem::path& workingFolder,
                                            std::chrono::milliseconds timeout) {
  ProcessTree tree{Process::Start(program, arguments, workingFolder), {}};
  if (!tree.root) {
    std::fwprintf(stderr, L"cannot start %ls, error %lu\n", program.c_str(), GetLastError());
    return std::nullopt;
  }
  std::vector<ProcessEntry> descendants;
  const bool complete = WaitUntil(
      [&] {
        // Each poll replaces the list, so after a timeout the report shows the last snapshot
        // taken.
        descendants = DescendantsOf(ListProcesses(), tree.root.Id());
        // A minimum, since a spawning tree can pass the count between polls: with 4 awaited, 6
        // seen are all kept.
        return descendants.size() >= descendantCount;
      },
      timeout);
  if (!complete) {
    // Names what was awaited and what ran instead, so a failure under load
    // tells a slow start from a wrong tree.
    std::wostringstream report;
    report << L"waited " << timeout.count() << L" ms for " << descendantCount << L" descendants of "
           << program.filename().wstring() << L" (process " << tree.root.Id() << L"); saw " << descendants.size()
           << L":";
    for (const ProcessEntry& entry : descendants) {
      report << L" " << entry.imageName << L" (" << entry.processId << L", parent " << entry.parentProcessId << L")";
    }
    std::fwprintf(stderr, L"%ls\n", report.str().c_str());
    // No descendant has been opened yet, so the tree is ended through the root's id.
    EndProcessTree(tree.root.Id());
    return std::nullopt;
  }
  for (ProcessEntry& entry : descendants) {
    Process process = Process::Open(entry.processId);
    tree.descendants.push_back({std::move(entry), std::move(process)});
  }
  return tree;
}

std::vector<DWORD> RunningCopiesOf(const std::filesystem::path& program) {
  std::vector<DWORD> copies;
  for (const ProcessEntry& process : ListProcesses()) {
    std::error_code error;
    const auto executable = ExecutableOf(process.processId);
    // Matches the file, not the path's spelling; a failed comparison gives false instead of
    // throwing, leaving that process out.
    if (!executable.empty() && std::filesystem::equivalent(executable, program, error)) {
      copies.push_back(process.processId);
    }
  }
  return copies;
}
