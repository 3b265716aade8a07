#pragma once

#include <cstdint>

// The few Windows values the update file's classification needs, spelled out
// so that it builds and is tested off Windows too (checked against
// <windows.h> where that exists).
inline constexpr std::uint32_t kErrorFileNotFound = 2;
inline constexpr std::uint32_t kErrorPathNotFound = 3;
inline constexpr std::uint32_t kFileAttributeDirectory = 0x10;
