#pragma once

#include "environment.h"
#include "line_writer.h"
#include "ticket_config.h"

enum class RunOutcome {
  ResultWritten,
  EnvironmentNotSet,  // "SteamAppId" or "SteamGameId" could not be set: nothing was asked of Steam, no line written
};

// One whole ticket request: hand the app id to the Steam library through
// `environment`, initialise Steam, wait for logon, request the ticket, wait
// for it and write the one result line. Throws OutputWriteError when standard
// output refuses a line; Steam is shut down on the way out.
[[nodiscard]] RunOutcome RunTicketAcquisition(const TicketConfig& config, Environment& environment, LineWriter& output);
