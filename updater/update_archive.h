#pragma once

#include <filesystem>
#include <system_error>

enum class ArchiveState { Present, Missing, Unreadable };

// What a status query of the new archive means for the update: an error other
// than "no such file" (access denied, say) must not pass for a missing file.
[[nodiscard]] ArchiveState ClassifyArchive(const std::filesystem::file_status& status,
                                           const std::error_code& queryError);

[[nodiscard]] ArchiveState QueryArchive(const std::filesystem::path& archive);
