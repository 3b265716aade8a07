#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

[[nodiscard]] double Milliseconds(std::chrono::steady_clock::duration duration);
[[nodiscard]] double Median(std::vector<double> values);

// Extends `file` to `size` bytes: the zeros added take no disk where the
// file system keeps files sparse (Linux under Wine). False when it cannot.
[[nodiscard]] bool GrowFile(const std::filesystem::path& file, std::uint64_t size);

// A whole successful run, pauses included, in a fresh install whose update is
// a copy of `update` and whose launcher a copy of `launcher` (the stand-in
// when empty), grown to `launcherSize` bytes when that is not 0; nullopt when
// the run failed.
[[nodiscard]] std::optional<double> TimeUpdateRun(const std::filesystem::path& update,
                                                  const std::filesystem::path& launcher = {},
                                                  std::uint64_t launcherSize = 0);
