#pragma once

#include <cstdint>
#include <vector>

// The processes that may host this process's console (conhost.exe). Ending
// the host ends every process attached to the console.
[[nodiscard]] std::vector<std::uint32_t> ConsoleHostsToSpare();
