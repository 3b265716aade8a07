#pragma once

#include <string>

// The folder that holds this process's executable, without a trailing separator.
[[nodiscard]] std::wstring ModuleFolder();
