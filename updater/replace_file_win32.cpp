#include "replace_file.h"

#include <windows.h>

#include "stop_flag.h"

namespace {

constexpr int kAttempts = 5;
constexpr DWORD kPauseAfterFailedAttemptMs = 500;

// One rename over the old file, never a removal first: when the rename cannot
// be done (the new archive still held by a scanner, say) the old archive must
// still be there.
bool RenameOverExisting(const std::wstring& source, const std::wstring& target) {
  return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != FALSE;
}

}  // namespace

bool ReplaceFileWithRetry(const std::wstring& source, const std::wstring& target) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (g_shouldExit.load()) return false;
    if (RenameOverExisting(source, target)) return true;
    Sleep(kPauseAfterFailedAttemptMs);
  }
  return false;
}
