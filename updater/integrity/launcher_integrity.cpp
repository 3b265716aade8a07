#include "launcher_integrity.h"

#include "executable_image.h"

namespace {

// What Electron itself would read of the executable held: its fuse, and only
// when that is on, its record. 0, or the code.
std::uint32_t ReadLauncher(LauncherFileCalls& calls, AsarIntegrityFuse& fuse, std::optional<std::string>& record) {
  std::uint64_t size = 0;
  if (const std::uint32_t error = calls.Size(size); error != 0) return error;
  std::optional<ExecutableImage> image;
  if (const std::uint32_t error = ReadExecutableImage(calls, size, image); error != 0 || !image) return error;
  if (const std::uint32_t error = ReadImageFuse(calls, *image, fuse); error != 0) return error;
  if (fuse != AsarIntegrityFuse::On) return 0;
  // Electron looks it up as "Integrity"/"ElectronAsar".
  return ReadImageResource(calls, *image, u"INTEGRITY", u"ELECTRONASAR", record);
}

}  // namespace

IntegrityDecision DecideIntegrity(AsarIntegrityFuse fuse, std::optional<std::string_view> record,
                                  const HeaderSha256& headerSha256) {
  if (fuse != AsarIntegrityFuse::On) return IntegrityDecision::NotChecked;
  return record && RecordAllows(*record, headerSha256) ? IntegrityDecision::Install : IntegrityDecision::Refuse;
}

LauncherIntegrity CheckLauncherIntegrity(LauncherFileCalls& calls, const std::wstring& path,
                                         const HeaderSha256& headerSha256) {
  if (const std::uint32_t error = calls.Open(path); error != 0) {
    const bool missing = error == kErrorFileNotFound || error == kErrorPathNotFound;
    return {.error = missing ? 0 : error};
  }
  AsarIntegrityFuse fuse = AsarIntegrityFuse::NotFound;
  std::optional<std::string> record;
  if (const std::uint32_t error = ReadLauncher(calls, fuse, record); error != 0) return {.error = error};
  // What the shell starts is what the name leads to then: a file put in its
  // place while this one was read was not judged.
  bool same = false;
  if (const std::uint32_t error = calls.IsAt(path, same); error != 0) return {.error = error};
  if (!same) return {.error = kErrorFileInvalid};
  return {.decision = DecideIntegrity(fuse, record, headerSha256)};
}

bool HeldOrReplaced(const LauncherIntegrity& integrity) {
  return integrity.error == kErrorSharingViolation || integrity.error == kErrorLockViolation ||
         integrity.error == kErrorFileInvalid;
}
