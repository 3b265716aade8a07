#pragma once

#include <windows.h>

#include <optional>
#include <string>

// Tells the user of a failure: a modal box with the caption "Ошибка".
void ShowErrorMessage(const wchar_t* text);

// Starts `file` through the shell with the verb "open", in this process's
// working directory, without keeping a handle. The system error code on failure.
[[nodiscard]] std::optional<DWORD> OpenWithShell(const std::wstring& file);
