#pragma once

#include <cstdint>
#include <optional>

// The process that hosts this process's console (conhost.exe), if it has a
// console. Ending the host ends every process attached to the console.
[[nodiscard]] std::optional<std::uint32_t> ConsoleHostProcessId();
