#pragma once

#include <filesystem>
#include <string>

// The folder of archives that the build made with the archive tool, beside the test program.
[[nodiscard]] std::filesystem::path ArchiveFixtureFolder();

// The whole fixture; throws when the build did not make it.
[[nodiscard]] std::string ReadArchiveFixture(const std::string& name);
