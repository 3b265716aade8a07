#pragma once

#include "file_queries.h"
#include "launcher_file_calls.h"
#include "unique_handle.h"

// The launcher's executable read by the system with plain reads at offsets:
// a file cut short or a page that fails to come in is a code, never a fault.
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor): final, never owned through its base
class WindowsLauncherFileCalls final : public LauncherFileCalls {
 public:
  explicit WindowsLauncherFileCalls(CreateFileFunction createFile = CreateFileW) : createFile_(createFile) {}

  SystemCode Open(const std::wstring& path) override;
  SystemCode Size(std::uint64_t& size) override;
  SystemCode ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override;
  SystemCode IsAt(const std::wstring& path, bool& same) override;

  // Whether an executable was opened and is held.
  [[nodiscard]] bool Holds() const { return static_cast<bool>(file_); }

 private:
  CreateFileFunction createFile_;
  UniqueFileHandle file_;
};
