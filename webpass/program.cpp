#include "program.h"

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "line_writer.h"
#include "ticket_config.h"
#include "ticket_run.h"

namespace {

void WriteErrorLine(OutputSink& errors, std::string_view message) noexcept {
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

// One line whatever the value holds: control characters are shown as '?'.
std::string DescribeAppIdFallback(const std::string& value, std::uint32_t appId) {
  std::string shown = value;
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      c = '?';
    }
  }
  return "STEAM_APPID \"" + shown + "\" is not an app id; using " + std::to_string(appId);
}

}  // namespace

int RunProgram(Environment& environment, SteamSession& steam, WaitClock& clock, OutputSink& output,
               OutputSink& errors) noexcept {
  try {
    const TicketConfig config = ReadTicketConfig(environment);
    if (config.unusableAppId) {
      WriteErrorLine(errors, DescribeAppIdFallback(*config.unusableAppId, config.appId));
    }
    LineWriter lines(output);
    const RunReport report = RunTicketAcquisition(config, environment, steam, clock, lines);
    switch (report.outcome) {
      case RunOutcome::ResultWritten:
        return 0;
      case RunOutcome::SteamNotRunning:
        // The result line has told the caller; the reason is for whoever reads the errors.
        WriteErrorLine(errors, DescribeInitFailure(report.initFailure));
        return 0;
      case RunOutcome::EnvironmentNotSet:
        WriteErrorLine(errors, "cannot set SteamAppId and SteamGameId in the environment");
        return kFailureExitStatus;
    }
  } catch (const std::exception& error) {  // chiefly OutputWriteError
    WriteErrorLine(errors, error.what());
  } catch (...) {
    WriteErrorLine(errors, "stopped by an exception of unknown type");
  }
  return kFailureExitStatus;
}
