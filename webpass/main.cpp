#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "line_writer.h"
#include "output_sink.h"
#include "ticket_config.h"
#include "ticket_run.h"

namespace {

constexpr int kFailureExitStatus = 101;

void ReportFailure(std::string_view message) {
  const auto sink = OpenStandardError();
  LineWriter errors(*sink);
  try {
    errors.WriteLine("webpass: " + std::string(message));
  } catch (const OutputWriteError&) {
    // Nowhere left to report to; the exit status still tells.
  }
}

}  // namespace

int main() {
  try {
    const TicketConfig config = ReadTicketConfig();
    const auto sink = OpenStandardOutput();
    LineWriter output(*sink);
    switch (RunTicketAcquisition(config, output)) {
      case RunOutcome::ResultWritten:
        return 0;
      case RunOutcome::EnvironmentNotSet:
        ReportFailure("cannot set SteamAppId and SteamGameId in the environment");
        return kFailureExitStatus;
    }
  } catch (const std::exception& error) {  // chiefly OutputWriteError
    ReportFailure(error.what());
  }
  return kFailureExitStatus;
}
