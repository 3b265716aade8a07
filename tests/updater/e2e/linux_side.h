#pragma once

#include <filesystem>
#include <string>
#include <utility>

// Runs `script` with the Linux shell, outside Wine's rules, in `folder` (a
// Wine path), and waits until it ends: what a Linux program or a user on the
// Linux side of Proton does to files (links, writes, renames) that Windows
// programs could not do. The script holds no double quotes. True when it
// ran to its end with status 0.
[[nodiscard]] bool RunOnLinux(const std::filesystem::path& folder, const std::string& script);

// Symbolic links made from the Linux side in one folder, removed from there
// when the object goes: removed by a Windows program, under Wine, a link
// takes what it leads to with it and stays.
class LinuxLinks {
 public:
  explicit LinuxLinks(std::filesystem::path folder) : folder_(std::move(folder)) {}
  ~LinuxLinks();
  LinuxLinks(const LinuxLinks&) = delete;
  LinuxLinks& operator=(const LinuxLinks&) = delete;

  // `name` in the folder, leading to `target` (a Linux path, relative to the folder or absolute).
  [[nodiscard]] bool Make(const std::string& name, const std::string& target);

 private:
  std::filesystem::path folder_;
  std::string names_;
};
