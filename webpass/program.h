#pragma once

#include "environment.h"
#include "output_sink.h"
#include "steam_session.h"
#include "wait_clock.h"

inline constexpr int kFailureExitStatus = 101;

// The whole program: reads its settings from `environment`, asks `steam` for
// the ticket, writes the result line to `output`, and says why on `errors`
// when Steam would not come up or the program cannot do its job. Returns the
// exit status. Nothing is thrown out of it.
[[nodiscard]] int RunProgram(Environment& environment, SteamSession& steam, WaitClock& clock, OutputSink& output,
                             OutputSink& errors) noexcept;
