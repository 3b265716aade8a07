#pragma once

#include <windows.h>

#include "system_codes.h"

// The calling thread's last error, in the type the seams carry codes in.
[[nodiscard]] inline SystemCode LastSystemCode() { return SystemCode{GetLastError()}; }
