#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuse_wire.h"
#include "launcher_file_calls.h"

// A section's data as it lies in the file.
struct ImageSection {
  std::uint32_t virtualAddress = 0;
  std::uint32_t rawSize = 0;
  std::uint32_t rawOffset = 0;
};

// Where a Windows executable's image lies in its file, from its headers.
struct ExecutableImage {
  // Where the headers and the sections' data end: bytes beyond (a signature,
  // an installer's overlay) are never loaded, so never read.
  std::uint64_t end = 0;
  std::uint32_t resourceRva = 0;  // 0: no resources
  std::vector<ImageSection> sections;
};

// Reads the headers of the file of `fileSize` bytes. A file that does not
// start as an executable (shorter than its first header, or without "MZ")
// leaves `image` empty: Windows would not start it, so nothing of it is
// judged. Headers or sections that reach past the file give
// kErrorBadExeFormat. kErrorSuccess, or the code.
[[nodiscard]] SystemCode ReadExecutableImage(LauncherFileCalls& file, std::uint64_t fileSize,
                                             std::optional<ExecutableImage>& image);

// The fuse as the image carries it, read a piece at a time, so that the cost
// is bounded by the image and memory by the piece. kErrorSuccess, or the code.
[[nodiscard]] SystemCode ReadImageFuse(LauncherFileCalls& file, const ExecutableImage& image, AsarIntegrityFuse& fuse);

// The data of the resource stored under `type` and `name` (in upper case, as
// the resource tools store them and as the loader finds them), in its first
// language; nothing when there is none. Every offset and size is checked
// against the section it lies in before it is used. kErrorSuccess, or the code.
[[nodiscard]] SystemCode ReadImageResource(LauncherFileCalls& file, const ExecutableImage& image,
                                           std::u16string_view type, std::u16string_view name,
                                           std::optional<std::string>& data);
