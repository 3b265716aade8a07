#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

[[nodiscard]] double Milliseconds(std::chrono::steady_clock::duration duration);
[[nodiscard]] double Median(std::vector<double> values);

// A whole successful run, pauses included, in a fresh install whose update is
// a copy of `update` and whose launcher a copy of `launcher` (the stand-in
// when empty); nullopt when the run failed.
[[nodiscard]] std::optional<double> TimeUpdateRun(const std::filesystem::path& update,
                                                  const std::filesystem::path& launcher = {});
