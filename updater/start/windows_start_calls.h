/*
 * Declares the Windows form of StartCalls, which keeps the started copy's process handle so that
 * WaitForCopy can use it.
 */
#pragma once

#include "start_calls.h"
#include "unique_handle.h"

class WindowsStartCalls final : public StartCalls {
 public:
  bool TakeCopyMark() override;
  SystemCode InJob(bool& inJob) override;
  SystemCode StartCopyOutsideJob() override;
  std::uint32_t WaitForCopy() override;
  SystemCode JobEndsWithLauncher(bool& endsWithLauncher) override;

 private:
  UniqueProcessHandle copy_;
};
