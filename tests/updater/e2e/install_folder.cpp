#include "install_folder.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

#include "archive_fixtures.h"
#include "module_folder.h"

namespace fs = std::filesystem;

fs::path BuiltProgram(const wchar_t* fileName) { return fs::path(ModuleFolder()) / fileName; }

namespace {

// Random rather than named after the process: Wine hands out the same
// process identifiers run after run, and a folder a killed test left behind
// must not be taken over by the next one.
fs::path NewFolder() {
  static std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    wchar_t name[32];
    std::swprintf(name, std::size(name), L"updater-e2e-%016llx", static_cast<unsigned long long>(random()));
    // Only a folder this call created counts: an existing one is someone else's.
    if (const fs::path folder = fs::temp_directory_path() / name; fs::create_directory(folder)) return folder;
  }
  throw std::runtime_error("cannot create a new install folder");
}

}  // namespace

InstallFolder::InstallFolder(const wchar_t* launcherFileName) : root_(NewFolder()) {
  try {
    fs::create_directory(Resources());
    launcher_ = root_ / launcherFileName;
    fs::copy_file(BuiltProgram(L"ZARVEN_LAUNCHER.exe"), launcher_);
    fs::copy_file(BuiltProgram(L"launcher_helper.exe"), Helper());
  } catch (...) {
    // No destructor runs for a half-built object.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
    throw;
  }
}

InstallFolder::~InstallFolder() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void InstallFolder::Write(const wchar_t* fileName, std::string_view bytes) const {
  std::ofstream file(Resources() / fileName, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file.flush()) throw std::runtime_error("cannot write a file of the install folder");
}

std::string ArchiveHolding(std::string_view content) {
  const std::string header = R"({"files":{"content":{"size":)" + std::to_string(content.size()) + R"(,"offset":"0"}}})";
  return LayOutArchive(header, content);
}

std::optional<std::string> ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), {});
}
