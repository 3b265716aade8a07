#include "process_tree.h"

#include "polling.h"

using namespace std::chrono_literals;

std::optional<ProcessTree> StartProcessTree(const std::filesystem::path& program, const std::wstring& arguments,
                                            std::size_t descendantCount, const std::filesystem::path& workingFolder,
                                            std::chrono::milliseconds timeout) {
  ProcessTree tree{Process::Start(program, arguments, workingFolder), {}};
  if (!tree.root) return std::nullopt;
  std::vector<ProcessEntry> descendants;
  const bool complete = WaitUntil(
      [&] {
        descendants = DescendantsOf(ListProcesses(), tree.root.Id());
        return descendants.size() >= descendantCount;
      },
      timeout);
  if (!complete) {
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
    if (!executable.empty() && std::filesystem::equivalent(executable, program, error)) {
      copies.push_back(process.processId);
    }
  }
  return copies;
}
