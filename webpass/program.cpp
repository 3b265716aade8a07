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
    // Nowhere left to report to; the exit status or the result line still tells.
  }
}

std::string DescribeInitFailure(const SteamInitFailure& failure) {
  std::string text = "Steam did not initialise (result " + std::to_string(failure.result) + ")";
  if (!failure.message.empty()) {
    text += ": " + failure.message;
  }
  return text;
}

}  // namespace

int RunProgram(Environment& environment, SteamSession& steam, WaitClock& clock, OutputSink& output,
               OutputSink& errors) noexcept {
  try {
    const TicketConfig config = ReadTicketConfig(environment);
    LineWriter lines(output);
    const RunReport report = RunTicketAcquisition(config, environment, steam, clock, lines);
    switch (report.outcome) {
      case RunOutcome::ResultWritten:
        return 0;
      case RunOutcome::SteamNotRunning:
        // The result line has told the caller; the reason is for whoever reads the errors.
        ReportFailure(errors, DescribeInitFailure(report.initFailure));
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
