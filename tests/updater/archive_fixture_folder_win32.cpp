/*
 * Finds the fixtures in a folder under what ModuleFolder returns.
 */
#include "archive_fixtures.h"
#include "module_folder.h"

std::filesystem::path ArchiveFixtureFolder() { return std::filesystem::path(ModuleFolder()) / L"asar-fixtures"; }
