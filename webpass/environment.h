#pragma once

#include <optional>
#include <string>

// The value of a process environment variable as UTF-8, or nothing when the
// variable is not set or its value is not valid Unicode. Names are ASCII.
std::optional<std::string> ReadEnvironmentVariable(const char* name);

// Sets a process environment variable to an ASCII value; false on failure.
[[nodiscard]] bool SetEnvironmentVariableText(const char* name, const std::string& value);

using EnvironmentSetter = bool (*)(const char* name, const std::string& value);
