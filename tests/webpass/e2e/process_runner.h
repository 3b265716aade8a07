#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Starts a program of this build as a child process and collects what it
// writes: the same test cases drive it natively and under Wine.

// Environment values as the operating system holds them: UTF-16 on Windows,
// bytes elsewhere. Lets a test hand over values that are not valid Unicode.
#ifdef _WIN32
using NativeString = std::wstring;
#else
using NativeString = std::string;
#endif

NativeString NativeFromUtf8(std::string_view utf8);
// "12" followed by half of a surrogate pair: not valid Unicode on any platform.
NativeString InvalidUnicodeValue();

enum class ChildStdout {
  Pipe,            // read by the test
  File,            // a regular file, read back after the child ends
  ClosedByReader,  // a pipe whose reading end is closed before the child starts
  Missing,         // no standard output handle at all
};

struct ChildLaunch {
  std::filesystem::path program;
  // Changes to the test's own environment: a value to set, or nothing to remove.
  std::vector<std::pair<std::string, std::optional<NativeString>>> environment;
  ChildStdout stdoutMode = ChildStdout::Pipe;
};

struct ChildOutcome {
  int exitCode = -1;
  std::string out;
  std::string err;
  std::chrono::milliseconds elapsed{};
};

ChildOutcome RunChild(const ChildLaunch& launch);

// The folder of the running test program, where the programs under test lie.
std::filesystem::path TestProgramDirectory();
std::filesystem::path ProgramPath(std::string_view baseName);
// An empty file in the temporary folder under a random name, created for this
// object alone (never one that already exists) and removed with it, whatever
// the test's outcome.
class ScopedTempFile {
 public:
  explicit ScopedTempFile(std::string_view prefix);
  ~ScopedTempFile();
  ScopedTempFile(const ScopedTempFile&) = delete;
  ScopedTempFile& operator=(const ScopedTempFile&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Creates the file only if nothing exists under that name yet.
bool CreateNewFile(const std::filesystem::path& path);
// Every byte of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);
