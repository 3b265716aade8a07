/*
 * Turns a launcher's command line into LauncherOptions in two steps: Windows splits the text into
 * arguments, then these are read as name and value pairs over the defaults. One bad pair discards
 * the whole result, so a caller gets complete options or nullopt.
 */
#include "launcher_options.h"

#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <memory>

namespace {

// wcstol stops at the first character it cannot convert, so "12x" leaves `end` on the x and is
// refused. Empty text would pass that test with value 0 and needs its own. A number too large for
// long comes back clamped and then exceeds `limit`.
std::optional<int> ParseNumber(const std::wstring& text, long limit) {
  wchar_t* end = nullptr;
  const long value = std::wcstol(text.c_str(), &end, 10);
  if (text.empty() || *end != L'\0' || value < 0 || value > limit) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

std::vector<std::wstring> ArgumentsOf(const std::wstring& commandLine) {
  int count = 0;
  const std::unique_ptr<LPWSTR, decltype(&LocalFree)> argv{CommandLineToArgvW(commandLine.c_str(), &count), &LocalFree};
  if (!argv || count < 2) return {};
  // Copies the strings out before `argv` frees the block that holds them.
  return {argv.get() + 1, argv.get() + count};
}

std::optional<LauncherOptions> ParseLauncherOptions(const std::vector<std::wstring>& arguments) {
  LauncherOptions options;
  // Steps by pairs, so a name without a value ends in nullopt; a repeated name keeps its last
  // value.
  for (std::size_t i = 0; i < arguments.size(); i += 2) {
    if (i + 1 == arguments.size()) return std::nullopt;
    const std::wstring& name = arguments[i];
    const std::wstring& value = arguments[i + 1];
    // Children are waited for together, and WaitForMultipleObjects takes at most 64 handles.
    if (name == L"--children" || name == L"--grandchildren") {
      const auto count = ParseNumber(value, 64);
      if (!count) return std::nullopt;
      (name == L"--children" ? options.children : options.grandchildren) = *count;
    } else if (name == L"--restart-helpers" || name == L"--start-detached") {
      const auto flag = ParseNumber(value, 1);
      if (!flag) return std::nullopt;
      (name == L"--restart-helpers" ? options.restartHelpers : options.startDetached) = *flag == 1;
    } else if (name == L"--start-job") {
      const auto job = ParseNumber(value, 2);
      if (!job) return std::nullopt;
      options.startJob = static_cast<StartJob>(*job);
    } else if (name == L"--spawn-every-ms" || name == L"--helper-spawn-every-ms") {
      const auto interval = ParseNumber(value, 60'000);
      if (!interval) return std::nullopt;
      (name == L"--spawn-every-ms" ? options.spawnEveryMs : options.helperSpawnEveryMs) = *interval;
    } else if (name == L"--pid-file") {
      options.pidFile = value;
    } else if (name == L"--show-file") {
      options.showFile = value;
    } else if (name == L"--start") {
      options.startProgram = value;
    } else if (name == L"--start-arguments") {
      options.startArguments = value;
    } else if (name == L"--start-in") {
      options.startIn = value;
    } else {
      return std::nullopt;
    }
  }
  return options;
}
