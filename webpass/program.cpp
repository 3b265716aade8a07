#include "program.h"

#include <exception>
#include <string>
#include <string_view>

#include "line_writer.h"
#include "ticket_config.h"
#include "ticket_run.h"

namespace {

void ReportFailure(OutputSink& errors, std::string_view message) noexcept {
  try {
    LineWriter lines(errors);
    lines.WriteLine("webpass: " + std::string(message));
  } catch (...) {
    // Nowhere left to report to; the exit status still tells.
  }
}

}  // namespace

int RunProgram(Environment& environment, OutputSink& output, OutputSink& errors) noexcept {
  try {
    const TicketConfig config = ReadTicketConfig(environment);
    LineWriter lines(output);
    switch (RunTicketAcquisition(config, environment, lines)) {
      case RunOutcome::ResultWritten:
        return 0;
      case RunOutcome::EnvironmentNotSet:
        ReportFailure(errors, "cannot set SteamAppId and SteamGameId in the environment");
        return kFailureExitStatus;
    }
  } catch (const std::exception& error) {  // chiefly OutputWriteError
    ReportFailure(errors, error.what());
  } catch (...) {
    ReportFailure(errors, "stopped by an exception of unknown type");
  }
  return kFailureExitStatus;
}
