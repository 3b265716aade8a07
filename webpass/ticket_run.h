#pragma once

#include "environment.h"
#include "line_writer.h"
#include "steam_session.h"
#include "ticket_config.h"
#include "wait_clock.h"

enum class RunOutcome {
  ResultWritten,
  SteamNotRunning,    // the NOT_RUNNING line was written; `initFailure` says why
  EnvironmentNotSet,  // "SteamAppId" or "SteamGameId" could not be set: nothing was asked of Steam, no line written
};

struct RunReport {
  RunOutcome outcome;
  SteamInitFailure initFailure;
};

// One whole ticket request: hand the app id to the Steam library through
// `environment`, initialise Steam, wait for logon, request the ticket, wait
// for it and write the one result line. Throws OutputWriteError when standard
// output refuses a line; Steam is shut down on the way out whenever it came up.
[[nodiscard]] RunReport RunTicketAcquisition(const TicketConfig& config, Environment& environment, SteamSession& steam,
                                             WaitClock& clock, LineWriter& output);
