/*
 * Holds the stop flag, clear at start, as one lock-free byte.
 */
#include "stop_flag.h"

std::atomic<bool> g_shouldExit{false};

static_assert(sizeof(g_shouldExit) == 1, "the stop flag is a one-byte atomic");
static_assert(std::atomic<bool>::is_always_lock_free);
