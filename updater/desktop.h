#pragma once

#include <windows.h>

#include <string>

#include "system_codes.h"

// Tells the user of a failure: a modal box with the caption "Ошибка".
void ShowErrorMessage(const wchar_t* text);

// Starts `file` through the shell with the verb "open", in this process's
// working directory, without keeping a handle. kErrorSuccess, or the system's code.
[[nodiscard]] SystemCode OpenWithShell(const std::wstring& file);
