#pragma once

#include <atomic>

// Set once by the first Ctrl+C and never reset; every retry loop of the
// updater reads it and gives up early.
extern std::atomic<bool> g_shouldExit;
