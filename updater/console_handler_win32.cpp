/*
 * Turns Ctrl+C into a stored flag, on a thread Windows creates.
 */
#include "console_handler.h"

#include "stop_flag.h"

BOOL WINAPI ConsoleHandler(DWORD ctrlType) {
  if (ctrlType != CTRL_C_EVENT) return FALSE;
  g_shouldExit.store(true);
  return TRUE;
}
