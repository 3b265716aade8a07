#pragma once

#include <string>

// Moves `source` over `target` in up to 5 attempts, 500 ms apart. False when
// every attempt failed or the stop flag was set; `target` is then untouched.
[[nodiscard]] bool ReplaceFileWithRetry(const std::wstring& source, const std::wstring& target);
