#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Path of a program built beside the running test program.
[[nodiscard]] std::filesystem::path BuiltProgram(const wchar_t* fileName);

// The whole file, or nullopt when it cannot be opened (absent, or held without sharing).
[[nodiscard]] std::optional<std::string> ReadBytes(const std::filesystem::path& file);

// A small archive, laid out as the archive tool does, whose one file holds
// `content`: an update the updater's check lets through, and whose bytes tell
// the test which archive ended up in place.
[[nodiscard]] std::string ArchiveHolding(std::string_view content);

// A throwaway launcher install in the temporary folder, removed with the
// object: <root>/<launcher> with its helper beside it, and <root>/resources,
// the updater's working folder, empty until the test writes files there.
class InstallFolder {
 public:
  explicit InstallFolder(const wchar_t* launcherFileName = L"ZARVEN_LAUNCHER.exe");
  ~InstallFolder();
  InstallFolder(const InstallFolder&) = delete;
  InstallFolder& operator=(const InstallFolder&) = delete;

  [[nodiscard]] const std::filesystem::path& Root() const { return root_; }
  [[nodiscard]] std::filesystem::path Resources() const { return root_ / L"resources"; }
  [[nodiscard]] const std::filesystem::path& Launcher() const { return launcher_; }
  [[nodiscard]] std::filesystem::path Helper() const { return root_ / L"launcher_helper.exe"; }
  // Where a stand-in launcher started with --pid-file here records itself.
  [[nodiscard]] std::filesystem::path LauncherPidFile() const { return root_ / L"launcher.pids"; }
  // Where one started with --show-file here records how it was asked to show itself.
  [[nodiscard]] std::filesystem::path LauncherShowFile() const { return root_ / L"launcher.show"; }

  // Files of the resources folder, read and written as bytes.
  void Write(const wchar_t* fileName, std::string_view bytes) const;
  [[nodiscard]] std::optional<std::string> Read(const wchar_t* fileName) const {
    return ReadBytes(Resources() / fileName);
  }

 private:
  std::filesystem::path root_;
  std::filesystem::path launcher_;
};
