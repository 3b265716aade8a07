#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuse_wire.h"
#include "integrity_record.h"
#include "launcher_file_calls.h"

// Whether installing an archive leaves a launcher that starts.
enum class IntegrityDecision {
  NotChecked,  // the launcher does not check its archive, or is not there
  Install,     // it checks, and this archive passes
  Refuse,      // it checks, and would end at start with this archive
};

// With the fuse on, Electron starts only from an archive its record lists
// with this header's hash; with no record it never starts.
[[nodiscard]] IntegrityDecision DecideIntegrity(AsarIntegrityFuse fuse, std::optional<std::string_view> record,
                                                const HeaderSha256& headerSha256);

struct LauncherIntegrity {
  IntegrityDecision decision = IntegrityDecision::NotChecked;
  // The system's code when the executable is there but could not be read as
  // Electron reads it: nothing was judged.
  SystemCode error = kErrorSuccess;

  friend bool operator==(const LauncherIntegrity&, const LauncherIntegrity&) = default;
};

// Reads the launcher's executable at `path`, through the handle `calls`
// holds until the relaunch, and decides for an archive whose header has
// `headerSha256`. The record is read only when the fuse is on, so other
// launchers cost one scan of their image. A missing executable is not
// checked: the relaunch reports it.
[[nodiscard]] LauncherIntegrity CheckLauncherIntegrity(LauncherFileCalls& calls, const std::wstring& path,
                                                       const HeaderSha256& headerSha256);

// Another program held the executable without sharing, or put another file
// in its place during the read: worth another attempt.
[[nodiscard]] bool HeldOrReplaced(const LauncherIntegrity& integrity);
