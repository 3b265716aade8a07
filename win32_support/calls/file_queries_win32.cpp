/*
 * Answers questions about files through Win32 handles, giving kErrorSuccess or the system's error
 * code. QueryOpenFileFacts reads identity, size and times from the caller's handle, then opens the
 * folder part of the name and compares final paths to tell whether the file lies there.
 * QueryIdentityOf opens a name by itself and shares the identity step. Opens go through the
 * caller's createFile, and handles opened here close on return, while one passed in stays open.
 */
#include "file_queries.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "last_system_code.h"
#include "unique_handle.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Attribute rights only: no program's sharing stands in the way.
UniqueFileHandle OpenToQuery(const wchar_t* name, CreateFileFunction createFile, DWORD flags) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory cannot be opened, and QueryAtItsName opens
  // folders through here.
  return UniqueFileHandle(createFile(name, FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr));
}

// The 128-bit id where the file system has one (ReFS needs it); the 64-bit
// index elsewhere (FAT). Files of one volume always get the same kind.
SystemCode QueryIdentity(HANDLE file, BY_HANDLE_FILE_INFORMATION& info, FileIdentity& identity) {
  // Read even where the 128-bit id exists: the fallback needs it, and QueryOpenFileFacts takes
  // attributes, links and size from it.
  if (!GetFileInformationByHandle(file, &info)) return LastSystemCode();
  identity = {};
  if (FILE_ID_INFO id{}; GetFileInformationByHandleEx(file, FileIdInfo, &id, sizeof id)) {
    identity.volume = id.VolumeSerialNumber;
    std::memcpy(identity.file.data(), id.FileId.Identifier, identity.file.size());
  } else {
    identity = IndexIdentity(info);
  }
  return kErrorSuccess;
}

// The longest path Windows has: no path is cut short.
constexpr DWORD kLongestPath = 32768;

SystemCode QueryFinalPath(HANDLE file, std::vector<wchar_t>& path, std::wstring_view& answer) {
  path.resize(kLongestPath);
  const DWORD length = GetFinalPathNameByHandleW(file, path.data(), kLongestPath, 0);
  if (length == 0) return LastSystemCode();
  // A buffer too small yields the size needed, terminator included, instead of the length written,
  // so the buffer then holds no usable path.
  if (length >= kLongestPath) return kErrorFilenameExcedRange;
  // The view points into `path`, which must outlive it and not be resized meanwhile.
  answer = {path.data(), length};
  return kErrorSuccess;
}

bool SameName(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

// Its final path is its folder's, a backslash and the last part of `name`,
// compared as Windows compares names, without regard to case.
SystemCode QueryAtItsName(HANDLE file, std::wstring_view name, CreateFileFunction createFile, bool& atItsName) {
  std::vector<wchar_t> buffer;
  std::wstring_view own;
  if (const SystemCode error = QueryFinalPath(file, buffer, own); error != kErrorSuccess) return error;
  const std::size_t split = name.find_last_of(L"\\/");
  const std::wstring_view leaf = split == std::wstring_view::npos ? name : name.substr(split + 1);
  const std::wstring folderName = split == std::wstring_view::npos ? L"." : std::wstring(name.substr(0, split + 1));
  // Links are followed here, as flags are 0, so a link among the folders resolves alike on both
  // sides and only one in the last part makes the answer false.
  const UniqueFileHandle folderHandle = OpenToQuery(folderName.c_str(), createFile, 0);
  if (!folderHandle) return LastSystemCode();
  std::vector<wchar_t> folderBuffer;
  std::wstring_view folder;
  if (const SystemCode error = QueryFinalPath(folderHandle.Get(), folderBuffer, folder); error != kErrorSuccess)
    return error;
  // A drive's root ends with its backslash already.
  const std::size_t separator = folder.ends_with(L'\\') ? 0 : 1;
  // For \\?\C:\a\b.txt, 14 characters are 8 of folder, 1 separator and 5 of leaf. The length test
  // comes first because it keeps the indexing and substr calls after it in range.
  atItsName = own.size() == folder.size() + separator + leaf.size() && SameName(own.substr(0, folder.size()), folder) &&
              (separator == 0 || own[folder.size()] == L'\\') && SameName(own.substr(own.size() - leaf.size()), leaf);
  return kErrorSuccess;
}

}  // namespace

FileIdentity IndexIdentity(const BY_HANDLE_FILE_INFORMATION& info) {
  FileIdentity identity;
  identity.volume = info.dwVolumeSerialNumber;
  // Widened before the shift, since shifting a 32-bit value by 32 is undefined; high 1 and low 2
  // give 0x100000002.
  const std::uint64_t index = std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
  // Fills 8 of the 16 bytes; the rest stay zero, so equal indexes compare equal.
  std::memcpy(identity.file.data(), &index, sizeof index);
  return identity;
}

SystemCode QueryOpenFileFacts(HANDLE file, const std::wstring& name, CreateFileFunction createFile,
                              OpenFileFacts& facts) {
  BY_HANDLE_FILE_INFORMATION info{};
  FILE_BASIC_INFO basic{};
  if (const SystemCode error = QueryIdentity(file, info, facts.identity); error != kErrorSuccess) return error;
  // A second query, because BY_HANDLE_FILE_INFORMATION carries no change time.
  if (!GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)) return LastSystemCode();
  facts.attributes = info.dwFileAttributes;
  facts.links = info.nNumberOfLinks;
  facts.size = std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
  facts.changeTime = basic.ChangeTime.QuadPart;
  facts.lastWriteTime = basic.LastWriteTime.QuadPart;
  return QueryAtItsName(file, name, createFile, facts.atItsName);
}

SystemCode QueryIdentityOf(const std::wstring& name, CreateFileFunction createFile, FileIdentity& identity) {
  // Opens a link itself, not its target, so the identity is the link's own.
  const UniqueFileHandle file = OpenToQuery(name.c_str(), createFile, FILE_FLAG_OPEN_REPARSE_POINT);
  if (!file) return LastSystemCode();
  BY_HANDLE_FILE_INFORMATION info{};
  return QueryIdentity(file.Get(), info, identity);
}

// Needs a handle opened with DELETE access; the call only marks the file, which goes once its
// handles are closed.
SystemCode DeleteByHandle(HANDLE file) {
  FILE_DISPOSITION_INFO info{TRUE};
  return SetFileInformationByHandle(file, FileDispositionInfo, &info, sizeof info) ? kErrorSuccess : LastSystemCode();
}
