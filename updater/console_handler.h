#pragma once

#include <windows.h>

// Ctrl+C sets the stop flag and keeps the process alive; every other console
// event is left to the next handler (by default the system's, which ends the process).
BOOL WINAPI ConsoleHandler(DWORD ctrlType);
