#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "system_codes.h"

// Besides the system's own: kErrorBadExeFormat for headers or resources that
// point outside the file or the image, kErrorFileInvalid where the name no
// longer leads to the file read.

// How the launcher's executable is read: as data only, never run nor mapped,
// through one handle held from the open until the next open or the end.
class LauncherFileCalls {
 public:
  // Opens the executable at `path` for reading, sharing reading, writing and
  // deletion, so that a holder that shares is no obstacle; kErrorSuccess, or the code.
  [[nodiscard]] virtual SystemCode Open(const std::wstring& path) = 0;
  [[nodiscard]] virtual SystemCode Size(std::uint64_t& size) = 0;
  // Fills `bytes` from `offset` of the file; kErrorSuccess, or the code
  // (kErrorHandleEof where the file ends first).
  [[nodiscard]] virtual SystemCode ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) = 0;
  // Whether `path` still leads to the file held; kErrorSuccess, or the code.
  [[nodiscard]] virtual SystemCode IsAt(const std::wstring& path, bool& same) = 0;

 protected:
  // Never owned through this interface: no virtual destructor to carry.
  LauncherFileCalls() = default;
  ~LauncherFileCalls() = default;
  LauncherFileCalls(const LauncherFileCalls&) = default;
  LauncherFileCalls& operator=(const LauncherFileCalls&) = default;
};
