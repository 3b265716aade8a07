#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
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

// Memory for a callback record of exactly `size` bytes, whose end is the end
// of what may be read: on Windows an inaccessible page follows it, so a read
// past it faults; natively AddressSanitizer reports one.
struct RecordMemoryRelease {
  void operator()(std::uint8_t* record) const;
};
using RecordMemory = std::unique_ptr<std::uint8_t[], RecordMemoryRelease>;
RecordMemory AllocateRecord(std::size_t size);
