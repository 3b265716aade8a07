#include <windows.h>

#include <climits>
#include <string_view>

#include "environment.h"

namespace {

// Names and the values webpass sets are ASCII, so widening byte by byte is exact.
std::wstring WidenAscii(std::string_view text) { return {text.begin(), text.end()}; }

std::optional<std::string> ToUtf8(const std::wstring& text) {
  if (text.empty()) {
    return std::string();
  }
  const int wideLength = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), wideLength, nullptr, 0, nullptr, nullptr);
  if (length <= 0) {
    return std::nullopt;  // an unpaired surrogate
  }
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), wideLength, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

}  // namespace

std::optional<std::string> ReadEnvironmentVariable(const char* name) {
  const std::wstring wideName = WidenAscii(name);
  std::wstring value(64, L'\0');
  for (;;) {
    // An empty value also returns 0, but leaves the last error alone.
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
        return std::nullopt;
      }
      return std::string();
    }
    if (length < value.size()) {
      value.resize(length);
      return ToUtf8(value);
    }
    // Too small: `length` is the size needed, terminator included. The value
    // can change between the calls, hence the loop.
    value.resize(length);
  }
}

bool SetEnvironmentVariableText(const char* name, const std::string& value) {
  return SetEnvironmentVariableW(WidenAscii(name).c_str(), WidenAscii(value).c_str()) != FALSE;
}
