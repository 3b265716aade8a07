#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// What the kernel answered when asked for this process's console host
// (NtQueryInformationProcess, class ProcessConsoleHostProcess).
struct KernelConsoleHostAnswer {
  std::int32_t status = 0;  // an NTSTATUS: negative when the query failed
  std::uint64_t value = 0;  // the host's process identifier, its two low bits flags
};

// A conhost.exe process listed when the stop began.
struct ConsoleHostCandidate {
  std::uint32_t processId = 0;
  std::uint32_t parentProcessId = 0;
  std::optional<std::uint64_t> created;  // in 100 ns ticks; nullopt when it could not be read
};

// The console host's process identifier from the kernel's answer; nullopt
// where it names none or cannot be asked (before Windows 8, and under Wine).
[[nodiscard]] std::optional<std::uint32_t> HostNamedByKernel(KernelConsoleHostAnswer kernel);

// Where the kernel names no host, the stop spares every one that may be this
// process's: the console window's owner (0: no window, or no owner known;
// under Wine a windowless host has none), and every listed host but those
// created after this process, as its own was there when it started, by
// another: Wine starts the host of a console made for a process from that
// process, so its own children are spared too.
[[nodiscard]] std::vector<std::uint32_t> HostsThatMayBeOwn(std::uint32_t ownProcessId, std::uint32_t consoleWindowOwner,
                                                           std::optional<std::uint64_t> ownCreation,
                                                           const std::vector<ConsoleHostCandidate>& hosts);
