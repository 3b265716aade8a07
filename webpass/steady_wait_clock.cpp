/*
 * Real time for the waits, unmoved by changes to the system clock.
 */
#include <thread>

#include "wait_clock.h"

WaitClock::TimePoint SteadyWaitClock::Now() { return std::chrono::steady_clock::now(); }

void SteadyWaitClock::Sleep(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }
