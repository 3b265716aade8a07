#include "launcher_integrity.h"

IntegrityDecision DecideIntegrity(AsarIntegrityFuse fuse, std::optional<std::string_view> record,
                                  const HeaderSha256& headerSha256) {
  if (fuse != AsarIntegrityFuse::On) return IntegrityDecision::NotChecked;
  return record && RecordAllows(*record, headerSha256) ? IntegrityDecision::Install : IntegrityDecision::Refuse;
}

LauncherIntegrity CheckLauncherIntegrity(LauncherFileCalls& calls, const std::wstring& path,
                                         const HeaderSha256& headerSha256) {
  AsarIntegrityFuse fuse = AsarIntegrityFuse::NotFound;
  if (const std::uint32_t error = calls.ReadFuse(path, fuse); error != 0) {
    const bool missing = error == kLauncherErrorFileNotFound || error == kLauncherErrorPathNotFound;
    return {.error = missing ? 0 : error};
  }
  if (fuse != AsarIntegrityFuse::On) return {};
  std::optional<std::string> record;
  if (const std::uint32_t error = calls.ReadRecord(path, record); error != 0) return {.error = error};
  return {.decision = DecideIntegrity(fuse, record, headerSha256)};
}
