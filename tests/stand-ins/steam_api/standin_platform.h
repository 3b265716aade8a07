#pragma once

#include <cstdio>
#include <optional>
#include <string>

// The value of a process environment variable as the process holds it now.
std::optional<std::string> ReadProcessVariable(const char* name);

// Opens the file named by the environment variable `pathVariable` for
// appending; null when the variable is not set or the file cannot be opened.
std::FILE* OpenFileNamedBy(const char* pathVariable);

// How many bytes the process's standard output holds, when it is a regular
// file; lets a test see what had been written at some moment of the run.
std::optional<long long> StandardOutputFileSize();
