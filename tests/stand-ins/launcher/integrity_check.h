#pragma once

#include <string>

// Electron's start-up check of its archive: with the fuse
// EnableEmbeddedAsarIntegrityValidation on in its own fuse wire, the SHA-256
// of resources\app.asar's header must be what the executable's integrity
// record lists for it, or the launcher ends at once. What it decided is
// appended as one line ("integrity passed", "integrity failed", "integrity
// not checked") to `verdictFile`, unless that is empty. False: the launcher
// must end now.
[[nodiscard]] bool PassesAsarIntegrityCheck(const std::wstring& verdictFile);
