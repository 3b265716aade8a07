#include "standin_platform.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "system_codes.h"

std::optional<std::string> ReadProcessVariable(const char* name) {
  // The ANSI call reads the same environment block SetEnvironmentVariableW
  // writes; the C runtime's copy would miss those changes.
  SetLastError(ValueOf(kErrorSuccess));
  const DWORD needed = GetEnvironmentVariableA(name, nullptr, 0);
  if (needed == 0) {
    if (SystemCode{GetLastError()} == kErrorEnvvarNotFound) return std::nullopt;
    return std::string();
  }
  std::string value(needed, '\0');
  const DWORD length = GetEnvironmentVariableA(name, value.data(), needed);
  value.resize(length < needed ? length : 0);
  return value;
}

std::FILE* OpenFileNamedBy(const char* pathVariable) {
  const std::wstring name(pathVariable, pathVariable + std::strlen(pathVariable));
  const DWORD needed = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
  if (needed == 0) return nullptr;
  std::wstring path(needed, L'\0');
  path.resize(GetEnvironmentVariableW(name.c_str(), path.data(), needed));
  return _wfopen(path.c_str(), L"ab");
}

std::optional<long long> StandardOutputFileSize() {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  LARGE_INTEGER size{};
  if (output == nullptr || output == INVALID_HANDLE_VALUE || GetFileType(output) != FILE_TYPE_DISK ||
      !GetFileSizeEx(output, &size)) {
    return std::nullopt;
  }
  return size.QuadPart;
}

RecordMemory AllocateRecord(std::size_t size) {
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  const std::size_t page = system.dwPageSize;
  const std::size_t readable = (size + page - 1) / page * page;
  auto* base =
      static_cast<std::uint8_t*>(VirtualAlloc(nullptr, readable + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  DWORD previous = 0;
  // A stand-in that cannot set up its record has nothing left to test with.
  if (base == nullptr || !VirtualProtect(base + readable, page, PAGE_NOACCESS, &previous)) std::abort();
  return RecordMemory(base + readable - size);
}

void RecordMemoryRelease::operator()(std::uint8_t* record) const {
  // Any address inside the allocation leads to it, the inaccessible page
  // included, where a record of 0 bytes starts.
  MEMORY_BASIC_INFORMATION region{};
  if (VirtualQuery(record, &region, sizeof region) != 0) VirtualFree(region.AllocationBase, 0, MEM_RELEASE);
}
