#include "ticket_run.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <variant>

#include "result_lines.h"
#include "steam_context.h"
#include "ticket_response_handler.h"
#include "ticket_slot.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kLogonWait = 25s;
constexpr auto kLogonPumpInterval = 200ms;
constexpr auto kTicketWait = 15s;
constexpr auto kTicketPumpInterval = 50ms;

[[nodiscard]] bool WaitForLogon(SteamContext& steam) {
  const auto start = Clock::now();
  for (;;) {
    if (SteamAPI_ISteamUser_BLoggedOn(steam.User())) {
      return true;
    }
    if (Clock::now() - start > kLogonWait) {
      return false;
    }
    steam.Pump();
    std::this_thread::sleep_for(kLogonPumpInterval);
  }
}

void WaitForTicket(SteamContext& steam, TicketSlot& slot, std::uint64_t steamId, LineWriter& output) {
  const auto start = Clock::now();
  for (;;) {
    steam.Pump();
    if (auto answer = slot.Take()) {
      if (const auto* ticket = std::get_if<TicketBytes>(&*answer)) {
        PrintResultLine(output, SuccessLine(steamId, FormatTicketHex(*ticket)));
      } else {
        PrintResultLine(output, kTicketErrorLine);
      }
      return;
    }
    if (Clock::now() - start > kTicketWait) {
      PrintResultLine(output, kTicketTimeoutLine);
      return;
    }
    std::this_thread::sleep_for(kTicketPumpInterval);
  }
}

}  // namespace

RunOutcome RunTicketAcquisition(const TicketConfig& config, Environment& environment, LineWriter& output) {
  // The library reads the application from the environment; no steam_appid.txt is written.
  const std::string appIdText = std::to_string(config.appId);
  if (!environment.Set("SteamAppId", appIdText) || !environment.Set("SteamGameId", appIdText)) {
    return RunOutcome::EnvironmentNotSet;
  }
  const std::unique_ptr<SteamContext> steam = SteamContext::Initialise();
  if (!steam) {
    PrintResultLine(output, kNotRunningLine);
    return RunOutcome::ResultWritten;
  }

  // Read before the logon is confirmed, and used as read.
  const std::uint64_t steamId = SteamAPI_ISteamUser_GetSteamID(steam->User());
  if (!WaitForLogon(*steam)) {
    PrintResultLine(output, kOfflineLine);
    return RunOutcome::ResultWritten;
  }

  const auto slot = std::make_shared<TicketSlot>();
  steam->RegisterCallbackHandler(GetTicketForWebApiResponse_t::k_iCallback, MakeTicketResponseHandler(slot, output));
  // The handle is not kept: whatever response arrives is the answer.
  SteamAPI_ISteamUser_GetAuthTicketForWebApi(steam->User(), config.identity.c_str());
  WaitForTicket(*steam, *slot, steamId, output);
  return RunOutcome::ResultWritten;
}
