#pragma once

#include <string>

// The full path of this process's executable.
[[nodiscard]] std::wstring ModulePath();

// The folder that holds this process's executable, without a trailing separator.
[[nodiscard]] std::wstring ModuleFolder();
