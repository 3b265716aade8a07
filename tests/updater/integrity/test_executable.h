#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "launcher_file_calls.h"

namespace test_executable {

// The sentinel of Electron's fuse wire.
inline const std::string kSentinel = "dL7pKGdnNz796PbbjQWNKmHXBZaB9tsX";
// A version 1 wire of nine fuses, the integrity fuse on or off.
std::string Wire(bool fuseOn);

// A resource stored under `type`/`name`, in one language unless none.
struct Resource {
  std::u16string type = u"INTEGRITY";
  std::u16string name = u"ELECTRONASAR";
  std::string data;
  bool hasLanguage = true;
  // Set, the data entry says these instead of where the data lies.
  std::optional<std::uint32_t> dataRva;
  std::optional<std::uint32_t> dataSize;
};

// A 64-bit (or 32-bit) Windows executable as the linker lays it out: the
// headers, a section of `data`, a resource section when `resource` is given,
// then `appended` after the image.
struct Executable {
  std::string data;
  std::optional<Resource> resource;
  std::string appended;
  bool pe32 = false;
  // Set, the resource directory lies here instead of in its section.
  std::optional<std::uint32_t> resourceRva;
};

struct Built {
  std::string bytes;
  std::uint64_t imageEnd = 0;  // where the last section's data ends
  std::uint64_t dataAt = 0;    // where `data` starts in the file
};
Built Build(const Executable& executable);

// An executable file in memory: reads fail as a file cut short at
// `cutAt` would, the name leads elsewhere when `replaced`.
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor): final, never owned through its base
class MemoryFile final : public LauncherFileCalls {
 public:
  explicit MemoryFile(std::string bytes) : bytes_(std::move(bytes)) {}

  SystemCode openError = kErrorSuccess;
  SystemCode isAtError = kErrorSuccess;
  bool replaced = false;
  std::optional<std::uint64_t> cutAt;
  std::vector<std::wstring> opened;
  std::uint64_t furthestRead = 0;  // the end of the furthest read

  SystemCode Open(const std::wstring& path) override;
  SystemCode Size(std::uint64_t& size) override;
  SystemCode ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override;
  SystemCode IsAt(const std::wstring& path, bool& same) override;

 private:
  std::string bytes_;
};

}  // namespace test_executable
