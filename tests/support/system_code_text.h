#pragma once

#include <ostream>

#include "system_codes.h"

// A failing comparison shows a code as the log writes it, not as its bytes.
// In the code type's own namespace, where GoogleTest looks for it.
inline void PrintTo(SystemCode code, std::ostream* out) { *out << "error " << ValueOf(code); }
