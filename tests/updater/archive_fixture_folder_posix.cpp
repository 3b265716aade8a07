/*
 * Finds the fixtures beside the running program through Linux's /proc link.
 */
#include "archive_fixtures.h"

std::filesystem::path ArchiveFixtureFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "asar-fixtures";
}
