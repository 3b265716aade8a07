#pragma once

#include "environment.h"
#include "line_writer.h"
#include "ticket_config.h"

enum class RunOutcome {
  ResultWritten,
  EnvironmentNotSet,  // nothing was asked of Steam and no line was written
};

// One whole ticket request: initialise Steam, wait for logon, request the
// ticket, wait for it and write the one result line. Throws OutputWriteError
// when standard output refuses a line; Steam is shut down on the way out.
RunOutcome RunTicketAcquisition(const TicketConfig& config, LineWriter& output,
                                EnvironmentSetter setVariable = SetEnvironmentVariableText);
