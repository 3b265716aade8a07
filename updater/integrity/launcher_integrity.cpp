#include "launcher_integrity.h"

#include "executable_image.h"

namespace {

// What Electron itself would read of the executable held: its fuse, and only
// when that is on, its record. kErrorSuccess, or the code.
SystemCode ReadLauncher(LauncherFileCalls& calls, AsarIntegrityFuse& fuse, std::optional<std::string>& record) {
  std::uint64_t size = 0;
  if (const SystemCode error = calls.Size(size); error != kErrorSuccess) return error;
  std::optional<ExecutableImage> image;
  if (const SystemCode error = ReadExecutableImage(calls, size, image); error != kErrorSuccess || !image) return error;
  if (const SystemCode error = ReadImageFuse(calls, *image, fuse); error != kErrorSuccess) return error;
  if (fuse != AsarIntegrityFuse::On) return kErrorSuccess;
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
  if (const SystemCode error = calls.Open(path); error != kErrorSuccess) {
    const bool missing = error == kErrorFileNotFound || error == kErrorPathNotFound;
    return {.error = missing ? kErrorSuccess : error};
  }
  AsarIntegrityFuse fuse = AsarIntegrityFuse::NotFound;
  std::optional<std::string> record;
  if (const SystemCode error = ReadLauncher(calls, fuse, record); error != kErrorSuccess) return {.error = error};
  // What the shell starts is what the name leads to then: a file put in its
  // place while this one was read was not judged.
  bool same = false;
  if (const SystemCode error = calls.IsAt(path, same); error != kErrorSuccess) return {.error = error};
  if (!same) return {.error = kErrorFileInvalid};
  return {.decision = DecideIntegrity(fuse, record, headerSha256)};
}

bool HeldOrReplaced(const LauncherIntegrity& integrity) {
  return integrity.error == kErrorSharingViolation || integrity.error == kErrorLockViolation ||
         integrity.error == kErrorFileInvalid;
}
