#pragma once

#include <string>

// Executable image names are equal when they differ at most in letter case.
[[nodiscard]] bool SameImageName(const std::wstring& left, const std::wstring& right);
