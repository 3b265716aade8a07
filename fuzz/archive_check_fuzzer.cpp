// Runs the update file check over arbitrary bytes: the header's sizes, its
// JSON, the entry walk and the hashing of whatever files it names. Reads past
// the end, leaks, overflows and deep recursion are found by the sanitizers;
// a verdict that is neither usable nor damaged means the check asked for
// bytes it had not proven to be there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "archive_check.h"
#include "memory_archive_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemoryArchiveReader reader(std::string_view(reinterpret_cast<const char*>(data), size));
  const ArchiveCheck check = CheckArchive(reader);
  if (check.verdict == ArchiveVerdict::CheckFailed) std::abort();
  // The file is read once, front to back, and never past its end.
  if (reader.Position() > size) std::abort();
  return 0;
}
