// Compiled only to hold the portable spellings to the system's own.
#include "system_codes.h"

#include <windows.h>

// A mismatch stops the build. LastSystemCode puts GetLastError's number into SystemCode unchanged,
// so comparing its result with these constants works only while the values agree. ValueOf is
// needed because a scoped enum does not convert to a number by itself. A constant added to
// system_codes.h goes unchecked until it gets a line here.
static_assert(ValueOf(kErrorSuccess) == ERROR_SUCCESS);
static_assert(ValueOf(kErrorFileNotFound) == ERROR_FILE_NOT_FOUND);
static_assert(ValueOf(kErrorPathNotFound) == ERROR_PATH_NOT_FOUND);
static_assert(ValueOf(kErrorAccessDenied) == ERROR_ACCESS_DENIED);
static_assert(ValueOf(kErrorInvalidHandle) == ERROR_INVALID_HANDLE);
static_assert(ValueOf(kErrorNotEnoughMemory) == ERROR_NOT_ENOUGH_MEMORY);
static_assert(ValueOf(kErrorCrc) == ERROR_CRC);
static_assert(ValueOf(kErrorWriteFault) == ERROR_WRITE_FAULT);
static_assert(ValueOf(kErrorGenFailure) == ERROR_GEN_FAILURE);
static_assert(ValueOf(kErrorSharingViolation) == ERROR_SHARING_VIOLATION);
static_assert(ValueOf(kErrorLockViolation) == ERROR_LOCK_VIOLATION);
static_assert(ValueOf(kErrorHandleEof) == ERROR_HANDLE_EOF);
static_assert(ValueOf(kErrorFileExists) == ERROR_FILE_EXISTS);
static_assert(ValueOf(kErrorInvalidParameter) == ERROR_INVALID_PARAMETER);
static_assert(ValueOf(kErrorBusy) == ERROR_BUSY);
static_assert(ValueOf(kErrorBadExeFormat) == ERROR_BAD_EXE_FORMAT);
static_assert(ValueOf(kErrorEnvvarNotFound) == ERROR_ENVVAR_NOT_FOUND);
static_assert(ValueOf(kErrorFilenameExcedRange) == ERROR_FILENAME_EXCED_RANGE);
static_assert(ValueOf(kErrorNoData) == ERROR_NO_DATA);
static_assert(ValueOf(kErrorFileInvalid) == ERROR_FILE_INVALID);
static_assert(ValueOf(kErrorUserMappedFile) == ERROR_USER_MAPPED_FILE);

// Attributes are plain integers, so they compare without ValueOf. They are bits that combine in
// one value: a directory that is also a reparse point has 0x10 | 0x400 = 0x410, so test them with
// a mask.
static_assert(kFileAttributeReadOnly == FILE_ATTRIBUTE_READONLY);
static_assert(kFileAttributeDirectory == FILE_ATTRIBUTE_DIRECTORY);
static_assert(kFileAttributeArchive == FILE_ATTRIBUTE_ARCHIVE);
static_assert(kFileAttributeNormal == FILE_ATTRIBUTE_NORMAL);
static_assert(kFileAttributeReparsePoint == FILE_ATTRIBUTE_REPARSE_POINT);
