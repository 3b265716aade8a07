/*
 * Finds each sentinel in the bytes given and reads the wire behind it. On ends the search at once,
 * while Off is only remembered, because a later wire may still say On. A wire that cannot be read
 * leaves an earlier Off standing.
 */
#include "fuse_wire.h"

#include <algorithm>
#include <array>
#include <functional>

namespace {

constexpr std::array<std::uint8_t, 32> kSentinel = {'d', 'L', '7', 'p', 'K', 'G', 'd', 'n', 'N', 'z', '7',
                                                    '9', '6', 'P', 'b', 'b', 'j', 'Q', 'W', 'N', 'K', 'm',
                                                    'H', 'X', 'B', 'Z', 'a', 'B', '9', 't', 's', 'X'};
constexpr std::uint8_t kWireVersion = 1;
constexpr std::size_t kAsarIntegrityFuse = 4;  // EnableEmbeddedAsarIntegrityValidation

// The fuse in the wire that follows a sentinel, or NotFound.
AsarIntegrityFuse ReadWire(std::span<const std::uint8_t> afterSentinel) {
  if (afterSentinel.size() < 2 || afterSentinel[0] != kWireVersion) return AsarIntegrityFuse::NotFound;
  const std::size_t count = afterSentinel[1];
  const auto fuses = afterSentinel.subspan(2);
  if (fuses.size() < count) return AsarIntegrityFuse::NotFound;
  // Fuses count from 0, so a wire of 4 ends at index 3 and lacks this one.
  if (count <= kAsarIntegrityFuse) return AsarIntegrityFuse::Off;
  return fuses[kAsarIntegrityFuse] == '1' ? AsarIntegrityFuse::On : AsarIntegrityFuse::Off;
}

}  // namespace

AsarIntegrityFuse FindAsarIntegrityFuse(std::span<const std::uint8_t> executable) {
  const std::boyer_moore_horspool_searcher searcher(kSentinel.begin(), kSentinel.end());
  AsarIntegrityFuse found = AsarIntegrityFuse::NotFound;
  for (auto at = executable.begin();;) {
    const auto sentinel = std::search(at, executable.end(), searcher);
    if (sentinel == executable.end()) return found;
    // Resumes right after the sentinel, not after the wire, so a wrong count cannot hide a later
    // sentinel.
    at = sentinel + kSentinel.size();
    const AsarIntegrityFuse fuse = ReadWire({at, executable.end()});
    if (fuse == AsarIntegrityFuse::On) return fuse;
    if (fuse == AsarIntegrityFuse::Off) found = fuse;
  }
}
