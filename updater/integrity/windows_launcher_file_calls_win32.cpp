#include "windows_launcher_file_calls.h"

#include <windows.h>

#include <memory>
#include <type_traits>

#include "unique_handle.h"

static_assert(kLauncherErrorFileNotFound == ERROR_FILE_NOT_FOUND);
static_assert(kLauncherErrorPathNotFound == ERROR_PATH_NOT_FOUND);

namespace {

struct UnmapView {
  void operator()(const void* view) const { UnmapViewOfFile(view); }
};
using UniqueView = std::unique_ptr<const void, UnmapView>;

struct FreeModule {
  void operator()(HMODULE module) const { FreeLibrary(module); }
};
using UniqueModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, FreeModule>;

// No resources at all, or none of that type, name or language.
bool IsMissingResource(DWORD error) {
  static_assert(ERROR_RESOURCE_LANG_NOT_FOUND - ERROR_RESOURCE_DATA_NOT_FOUND == 3);
  return error >= ERROR_RESOURCE_DATA_NOT_FOUND && error <= ERROR_RESOURCE_LANG_NOT_FOUND;
}

}  // namespace

// One read-only view of the whole file: a 200 MB executable is scanned
// without a copy, and only its pages are read, never run.
std::uint32_t WindowsLauncherFileCalls::ReadFuse(const std::wstring& path, AsarIntegrityFuse& fuse) {
  const UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) return GetLastError();
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.Get(), &size)) return GetLastError();
  // The system maps no empty file, and such a file has no wire.
  fuse = AsarIntegrityFuse::NotFound;
  if (size.QuadPart == 0) return 0;
  const UniqueHandle<NoHandle::Null> mapping(CreateFileMappingW(file.Get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
  if (!mapping) return GetLastError();
  const UniqueView view(MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 0));
  if (!view) return GetLastError();
  fuse = FindAsarIntegrityFuse({static_cast<const std::uint8_t*>(view.get()), static_cast<std::size_t>(size.QuadPart)});
  return 0;
}

// Electron looks the record up as "Integrity"/"ElectronAsar"; the packaging
// tools store the names in upper case, and the loader finds them in any case.
std::uint32_t WindowsLauncherFileCalls::ReadRecord(const std::wstring& path, std::optional<std::string>& record) {
  record.reset();
  const UniqueModule module(
      LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
  if (!module) return GetLastError();
  HRSRC const resource = FindResourceW(module.get(), L"ELECTRONASAR", L"INTEGRITY");
  if (resource == nullptr) {
    const DWORD error = GetLastError();
    return IsMissingResource(error) ? 0 : error;
  }
  // The record has no terminator: it is exactly this long.
  const DWORD size = SizeofResource(module.get(), resource);
  HGLOBAL const loaded = LoadResource(module.get(), resource);
  if (loaded == nullptr) return GetLastError();
  const void* const data = LockResource(loaded);
  if (data == nullptr) return ERROR_RESOURCE_DATA_NOT_FOUND;
  record.emplace(static_cast<const char*>(data), size);
  return 0;
}
