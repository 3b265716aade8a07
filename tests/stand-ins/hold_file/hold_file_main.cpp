// hold_file.exe PATH MILLISECONDS: opens the existing file PATH for reading
// and writing with no sharing, says "holding" on standard output, keeps it
// open for MILLISECONDS, then closes it and exits with 0. As long as it holds
// the file, every other open of it fails with error 32 (a sharing violation),
// as when a virus scanner or a download holds it.
//
// Exit statuses: 0 held and let go; 2 wrong arguments; 3 the file could not
// be opened (the system's code on standard error) or the line not written.
#include <windows.h>

#include <shellapi.h>

#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <memory>

#include "unique_handle.h"

namespace {

// A whole decimal number of milliseconds that Sleep takes.
bool ParseMilliseconds(const wchar_t* text, DWORD& milliseconds) {
  wchar_t* end = nullptr;
  errno = 0;
  const unsigned long long value = std::wcstoull(text, &end, 10);
  if (end == text || *end != L'\0' || errno != 0 || text[0] == L'-' || value >= INFINITE) return false;
  milliseconds = static_cast<DWORD>(value);
  return true;
}

// CommandLineToArgvW's block is the caller's to free.
struct LocalFreer {
  void operator()(wchar_t** block) const { LocalFree(static_cast<HLOCAL>(block)); }
};

}  // namespace

int main() {
  int argc = 0;
  const std::unique_ptr<wchar_t*, LocalFreer> arguments(CommandLineToArgvW(GetCommandLineW(), &argc));
  wchar_t** argv = arguments.get();
  DWORD milliseconds = 0;
  if (argv == nullptr || argc != 3 || !ParseMilliseconds(argv[2], milliseconds)) {
    (void)std::fputws(L"usage: hold_file PATH MILLISECONDS\n", stderr);
    return 2;
  }
  const UniqueFileHandle file(
      CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    (void)std::fwprintf(stderr, L"hold_file: cannot open %ls (error %lu)\n", argv[1], GetLastError());
    return 3;
  }
  // A test waits for this line before it starts what must meet the held file.
  if (std::fputs("holding\n", stdout) < 0 || std::fflush(stdout) != 0) return 3;
  Sleep(milliseconds);
  return 0;
}
