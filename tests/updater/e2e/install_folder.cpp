#include "install_folder.h"

#include <windows.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "module_folder.h"

namespace fs = std::filesystem;

fs::path BuiltProgram(const wchar_t* fileName) { return fs::path(ModuleFolder()) / fileName; }

namespace {

fs::path NewFolderName() {
  static std::atomic<int> counter{0};
  return fs::temp_directory_path() /
         (L"updater-e2e-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter));
}

}  // namespace

InstallFolder::InstallFolder(const wchar_t* launcherFileName) : root_(NewFolderName()) {
  fs::create_directories(Resources());
  launcher_ = root_ / launcherFileName;
  fs::copy_file(BuiltProgram(L"ZARVEN_LAUNCHER.exe"), launcher_);
  fs::copy_file(BuiltProgram(L"launcher_helper.exe"), Helper());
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

std::optional<std::string> ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), {});
}
