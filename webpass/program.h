#pragma once

#include "environment.h"
#include "output_sink.h"

inline constexpr int kFailureExitStatus = 101;

// The whole program: reads its settings from `environment`, writes the result
// line to `output`, and when it cannot do its job, one line saying why to
// `errors`. Returns the exit status. Nothing is thrown out of it.
[[nodiscard]] int RunProgram(Environment& environment, OutputSink& output, OutputSink& errors) noexcept;
