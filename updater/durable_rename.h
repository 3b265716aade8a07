#pragma once

#include <windows.h>

#include <optional>
#include <string>

// Moves `source` over `target` in one rename, once the source's data is on
// the disk and with the rename itself written through: after a power cut
// `target` is one of the two files, whole. Never a copy, so a source on
// another volume fails (ERROR_NOT_SAME_DEVICE) and `target` stays as it was.
// The system error code when it failed; `target` is then untouched.
[[nodiscard]] std::optional<DWORD> RenameDurably(const std::wstring& source, const std::wstring& target);
