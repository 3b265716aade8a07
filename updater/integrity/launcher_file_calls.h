#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "fuse_wire.h"

// The system's codes for an executable that is not there at all (named apart
// from the swap's, which the run sees beside them).
inline constexpr std::uint32_t kLauncherErrorFileNotFound = 2;
inline constexpr std::uint32_t kLauncherErrorPathNotFound = 3;

// How the launcher's executable is read: as data only, never run nor mapped
// as code. Each call opens and closes what it needs.
class LauncherFileCalls {
 public:
  // What the fuse wire in the file at `path` says; 0, or the system's code.
  [[nodiscard]] virtual std::uint32_t ReadFuse(const std::wstring& path, AsarIntegrityFuse& fuse) = 0;
  // Its integrity record's bytes, nothing when it has none; 0, or the system's code.
  [[nodiscard]] virtual std::uint32_t ReadRecord(const std::wstring& path, std::optional<std::string>& record) = 0;

 protected:
  // Never owned through this interface: no virtual destructor to carry.
  LauncherFileCalls() = default;
  ~LauncherFileCalls() = default;
  LauncherFileCalls(const LauncherFileCalls&) = default;
  LauncherFileCalls& operator=(const LauncherFileCalls&) = default;
};
