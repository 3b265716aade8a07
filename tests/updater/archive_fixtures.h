#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// The folder of archives that the build made with the archive tool, beside the test program.
[[nodiscard]] std::filesystem::path ArchiveFixtureFolder();

// The whole fixture; throws when the build did not make it.
[[nodiscard]] std::string ReadArchiveFixture(const std::string& name);

// An archive laid out as the archive tool does: the header's JSON padded to 4
// bytes, with `extraPadding` more bytes of header payload, then the file data.
[[nodiscard]] std::string LayOutArchive(std::string_view header, std::string_view data,
                                        std::uint32_t extraPadding = 0);
