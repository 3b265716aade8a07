#pragma once

#include <cstdint>
#include <span>

// What an Electron executable's fuse wire says of the archive integrity fuse.
enum class AsarIntegrityFuse {
  NotFound,  // no wire this updater can read: no sentinel, an unknown version, a wire cut short
  Off,       // off or removed
  On,
};

// Scans the whole executable for the wire: the sentinel, one byte of version
// (1), one byte of count, then one byte per fuse ('1' on, '0' off, 'r'
// removed). A universal build carries two wires; the fuse counts as on when
// any wire of version 1 has it on, since Electron then ends at start unless
// the archive matches.
[[nodiscard]] AsarIntegrityFuse FindAsarIntegrityFuse(std::span<const std::uint8_t> executable);
