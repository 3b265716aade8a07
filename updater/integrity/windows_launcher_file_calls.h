#pragma once

#include "launcher_file_calls.h"

// The launcher's executable read by the system: the file mapped for reading
// as plain data, the record through the resource loader in data-file mode.
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor): final, never owned through its base
class WindowsLauncherFileCalls final : public LauncherFileCalls {
 public:
  std::uint32_t ReadFuse(const std::wstring& path, AsarIntegrityFuse& fuse) override;
  std::uint32_t ReadRecord(const std::wstring& path, std::optional<std::string>& record) override;
};
