#pragma once

#include "start_calls.h"
#include "unique_handle.h"

class WindowsStartCalls final : public StartCalls {
 public:
  bool TakeCopyMark() override;
  JobAnswer InJob() override;
  std::optional<std::uint32_t> StartCopyOutsideJob() override;
  std::uint32_t WaitForCopy() override;
  JobAnswer JobEndsWithLauncher() override;

 private:
  UniqueProcessHandle copy_;
};
