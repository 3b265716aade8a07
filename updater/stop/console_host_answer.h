#pragma once

#include <cstdint>
#include <optional>

// What the kernel answered when asked for this process's console host
// (NtQueryInformationProcess, class ProcessConsoleHostProcess).
struct KernelConsoleHostAnswer {
  std::int32_t status = 0;  // an NTSTATUS: negative when the query failed
  std::uint64_t value = 0;  // the host's process identifier, its two low bits flags
};

// The console host's process identifier from the kernel's answer, or, where
// the kernel names none or cannot be asked (before Windows 8, and under
// Wine), the console window's owner (0: no window, or no owner known).
[[nodiscard]] std::optional<std::uint32_t> ConsoleHostFromAnswers(KernelConsoleHostAnswer kernel,
                                                                  std::uint32_t consoleWindowOwner);
