#pragma once

#include <windows.h>

#include "unique_resource.h"

// Which value a Windows function returns for "no handle": OpenProcess gives
// NULL, CreateFileW and CreateToolhelp32Snapshot give INVALID_HANDLE_VALUE.
enum class NoHandle { Null, InvalidValue };

// A kernel handle, closed with CloseHandle.
template <NoHandle kNoHandle>
struct KernelHandle {
  using Value = HANDLE;
  static HANDLE None() noexcept { return kNoHandle == NoHandle::Null ? nullptr : INVALID_HANDLE_VALUE; }
  static void Close(HANDLE handle) noexcept { CloseHandle(handle); }
};

template <NoHandle kNoHandle>
using UniqueHandle = UniqueResource<KernelHandle<kNoHandle>>;
using UniqueProcessHandle = UniqueHandle<NoHandle::Null>;
using UniqueFileHandle = UniqueHandle<NoHandle::InvalidValue>;
