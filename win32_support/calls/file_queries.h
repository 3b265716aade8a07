#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "file_facts.h"
#include "system_codes.h"

// How files are opened by name; a test passes one that records the calls.
using CreateFileFunction = decltype(&CreateFileW);

// Each gives kErrorSuccess or the system's code.

// The facts of an open file; `name` is what it was opened by.
[[nodiscard]] SystemCode QueryOpenFileFacts(HANDLE file, const std::wstring& name, CreateFileFunction createFile,
                                            OpenFileFacts& facts);
// The identity of the file `name` is, a link itself rather than what it leads to.
[[nodiscard]] SystemCode QueryIdentityOf(const std::wstring& name, CreateFileFunction createFile,
                                         FileIdentity& identity);
// The identity of a file whose system has no 128-bit id (FAT): its volume
// serial and the 64-bit index of its two halves.
[[nodiscard]] FileIdentity IndexIdentity(const BY_HANDLE_FILE_INFORMATION& info);
// Removes the open file's name by the handle: the name removed is the one
// checked, even if another file took its place meanwhile.
[[nodiscard]] SystemCode DeleteByHandle(HANDLE file);
