#include "ticket_run.h"

#include <chrono>
#include <string>
#include <utility>
#include <variant>

#include "result_lines.h"
#include "ticket_response_handler.h"
#include "unique_resource.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kLogonWait = 25s;
constexpr auto kLogonPumpInterval = 200ms;
constexpr auto kTicketWait = 15s;
constexpr auto kTicketPumpInterval = 50ms;

// The first logon test is made at once; each later one follows a pump.
[[nodiscard]] bool WaitForLogon(SteamSession& steam, WaitClock& clock) {
  const auto start = clock.Now();
  for (;;) {
    if (steam.LoggedOn()) {
      return true;
    }
    if (clock.Now() - start > kLogonWait) {
      return false;
    }
    steam.Pump();
    clock.Sleep(kLogonPumpInterval);
  }
}

// An answer that a pump delivers is written before any sleep.
void WaitForTicket(SteamSession& steam, WaitClock& clock, TicketResponseHandler& responses, std::uint64_t steamId,
                   LineWriter& output) {
  const auto start = clock.Now();
  for (;;) {
    steam.Pump();
    if (const auto answer = responses.TakeAnswer()) {
      if (const auto* ticket = std::get_if<TicketBytes>(&*answer)) {
        PrintResultLine(output, SuccessLine(steamId, FormatTicketHex(*ticket)));
      } else {
        PrintResultLine(output, kTicketErrorLine);
      }
      return;
    }
    if (clock.Now() - start > kTicketWait) {
      PrintResultLine(output, kTicketTimeoutLine);
      return;
    }
    clock.Sleep(kTicketPumpInterval);
  }
}

}  // namespace

RunReport RunTicketAcquisition(const TicketConfig& config, Environment& environment, SteamSession& steam,
                               WaitClock& clock, LineWriter& output) {
  // The library reads the application from the environment; no steam_appid.txt is written.
  const std::string appIdText = std::to_string(config.appId);
  if (!environment.Set("SteamAppId", appIdText) || !environment.Set("SteamGameId", appIdText)) {
    return {RunOutcome::EnvironmentNotSet};
  }
  // Outlives the session's use of it: Steam is shut down before it goes.
  TicketResponseHandler responses(output);
  if (auto failure = steam.Initialise()) {
    PrintResultLine(output, kNotRunningLine);
    return {RunOutcome::SteamNotRunning, std::move(*failure)};
  }
  // Shut down once, however the run leaves the scope Steam came up in.
  const ScopeExit shutdown([&steam] { steam.Shutdown(); });

  if (!WaitForLogon(steam, clock)) {
    PrintResultLine(output, kOfflineLine);
    return {RunOutcome::ResultWritten};
  }
  // Only now: a client answers 0 until the user has logged on.
  const std::uint64_t steamId = steam.SteamId();

  steam.SetTicketResponseHandler(responses);
  steam.RequestTicket(config.identity);
  WaitForTicket(steam, clock, responses, steamId, output);
  return {RunOutcome::ResultWritten};
}
