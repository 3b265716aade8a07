#include "launcher_options.h"

#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <memory>

namespace {

std::optional<int> ParseCount(const std::wstring& text) {
  wchar_t* end = nullptr;
  const long value = std::wcstol(text.c_str(), &end, 10);
  if (text.empty() || *end != L'\0' || value < 0 || value > 64) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

std::vector<std::wstring> ArgumentsOf(const std::wstring& commandLine) {
  int count = 0;
  const std::unique_ptr<LPWSTR, decltype(&LocalFree)> argv{CommandLineToArgvW(commandLine.c_str(), &count), &LocalFree};
  if (!argv || count < 2) return {};
  return {argv.get() + 1, argv.get() + count};
}

std::optional<LauncherOptions> ParseLauncherOptions(const std::vector<std::wstring>& arguments) {
  LauncherOptions options;
  for (std::size_t i = 0; i < arguments.size(); i += 2) {
    if (i + 1 == arguments.size()) return std::nullopt;
    const std::wstring& name = arguments[i];
    const std::wstring& value = arguments[i + 1];
    if (name == L"--children" || name == L"--grandchildren") {
      const auto count = ParseCount(value);
      if (!count) return std::nullopt;
      (name == L"--children" ? options.children : options.grandchildren) = *count;
    } else if (name == L"--pid-file") {
      options.pidFile = value;
    } else if (name == L"--start") {
      options.startProgram = value;
    } else if (name == L"--start-in") {
      options.startIn = value;
    } else {
      return std::nullopt;
    }
  }
  return options;
}
