/*
 * Reads and sets process variables through the wide Windows calls. A read widens the name, lets
 * QueryWholeVariable repeat the query until the buffer fits, then converts the result to UTF-8.
 */
#include "environment.h"

#include <windows.h>

#include <string_view>

#include "variable_query.h"

namespace {

// Names and the values webpass sets are ASCII, so widening byte by byte is exact.
std::wstring WidenAscii(std::string_view text) { return {text.begin(), text.end()}; }

std::optional<std::string> ToUtf8(const std::wstring& text) {
  // WideCharToMultiByte fails on a length of 0, so an empty value must be answered before it.
  if (text.empty()) {
    return std::string();
  }
  const int wideLength = static_cast<int>(text.size());
  // With no output buffer the call only returns the bytes needed. The length is passed explicitly,
  // so no terminator is counted: "é" gives 2.
  const int length =
      WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), wideLength, nullptr, 0, nullptr, nullptr);
  if (length <= 0) {
    return std::nullopt;  // an unpaired surrogate
  }
  std::string utf8(static_cast<std::size_t>(length), '\0');
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), wideLength, utf8.data(), length, nullptr,
                          nullptr) != length) {
    return std::nullopt;
  }
  return utf8;
}

}  // namespace

std::optional<std::string> ProcessEnvironment::Read(const char* name) const {
  const std::wstring wideName = WidenAscii(name);
  const auto value = QueryWholeVariable([&wideName](std::span<wchar_t> buffer) {
    // A return of 0 means either an empty value or a failure. Clearing the last error first lets
    // the two be told apart.
    SetLastError(ValueOf(kErrorSuccess));
    const DWORD length = GetEnvironmentVariableW(wideName.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    return VariableQueryResult{length, length == 0 ? SystemCode{GetLastError()} : kErrorSuccess};
  });
  if (!value) {
    return std::nullopt;
  }
  return ToUtf8(*value);
}

bool ProcessEnvironment::Set(const char* name, const std::string& value) {
  return SetEnvironmentVariableW(WidenAscii(name).c_str(), WidenAscii(value).c_str()) != FALSE;
}
