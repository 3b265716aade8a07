// The launcher's executable read as hostile bytes: whatever its headers and
// resources say, the check ends with an answer, and no read reaches past the
// file's end (every offset is checked against it, or against a section that
// was, before it is used). The input edits an executable laid out as the
// linker lays it out, so that every header field is reached from the start:
// its first two bytes cut the file, then each three set a byte at an offset.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "launcher_integrity.h"
#include "test_executable.h"

namespace {

const std::string& Base() {
  using namespace test_executable;
  static const std::string base =
      Build({.data = std::string(64, '\x90') + Wire(true), .resource = Resource{.data = "[]"}}).bytes;
  return base;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::string bytes = Base();
  bytes.resize(std::min<std::size_t>(bytes.size(), std::size_t{data[0]} << 8 | data[1]));
  for (std::size_t at = 2; at + 3 <= size && !bytes.empty(); at += 3) {
    bytes[(std::size_t{data[at]} << 8 | data[at + 1]) % bytes.size()] = static_cast<char>(data[at + 2]);
  }
  const std::size_t fileSize = bytes.size();
  test_executable::MemoryFile file(std::move(bytes));
  (void)CheckLauncherIntegrity(file, L"ZARVEN_LAUNCHER.exe", HeaderSha256{});
  if (file.furthestRead > fileSize) std::abort();
  return 0;
}
