#pragma once

#include <cstdint>

// The code the system gave for a failure (GetLastError's, or a CNG status): a
// type of its own, so that it cannot pass for a process identifier, an exit
// status or a count.
enum class SystemCode : std::uint32_t {};

[[nodiscard]] constexpr std::uint32_t ValueOf(SystemCode code) { return static_cast<std::uint32_t>(code); }

// The codes and file attributes the programs name, spelled out once so that
// the logic over them builds and is tested off Windows too
// (system_codes_win32.cpp holds each against <windows.h>).
inline constexpr SystemCode kErrorSuccess{0};
inline constexpr SystemCode kErrorFileNotFound{2};
inline constexpr SystemCode kErrorPathNotFound{3};
inline constexpr SystemCode kErrorAccessDenied{5};
inline constexpr SystemCode kErrorInvalidHandle{6};
inline constexpr SystemCode kErrorNotEnoughMemory{8};
inline constexpr SystemCode kErrorCrc{23};
inline constexpr SystemCode kErrorWriteFault{29};
inline constexpr SystemCode kErrorGenFailure{31};
inline constexpr SystemCode kErrorSharingViolation{32};
inline constexpr SystemCode kErrorLockViolation{33};
inline constexpr SystemCode kErrorHandleEof{38};
inline constexpr SystemCode kErrorFileExists{80};
inline constexpr SystemCode kErrorInvalidParameter{87};
inline constexpr SystemCode kErrorBusy{170};
inline constexpr SystemCode kErrorBadExeFormat{193};
inline constexpr SystemCode kErrorEnvvarNotFound{203};
inline constexpr SystemCode kErrorFilenameExcedRange{206};
inline constexpr SystemCode kErrorNoData{232};
inline constexpr SystemCode kErrorFileInvalid{1006};
inline constexpr SystemCode kErrorUserMappedFile{1224};

inline constexpr std::uint32_t kFileAttributeReadOnly = 0x1;
inline constexpr std::uint32_t kFileAttributeDirectory = 0x10;
inline constexpr std::uint32_t kFileAttributeArchive = 0x20;
inline constexpr std::uint32_t kFileAttributeNormal = 0x80;
inline constexpr std::uint32_t kFileAttributeReparsePoint = 0x400;
