#pragma once

#include "steam_api.h"
#include "steam_session.h"

// The Steam client through the Steamworks flat interface, in manual-dispatch
// mode. Everything runs on the one thread that calls it, ticket responses
// included, so nothing here is locked.
class SteamContext final : public SteamSession {
 public:
  SteamContext() = default;
  SteamContext(const SteamContext&) = delete;
  SteamContext& operator=(const SteamContext&) = delete;

  [[nodiscard]] std::optional<SteamInitFailure> Initialise() override;
  void Shutdown() override;
  [[nodiscard]] bool LoggedOn() override;
  [[nodiscard]] std::uint64_t SteamId() override;
  void SetTicketResponseHandler(TicketResponseHandler& handler) override;
  void RequestTicket(const std::string& identity) override;
  void Pump() override;

 private:
  void FetchCompletedCall(HSteamPipe pipe, const SteamAPICallCompleted_t& notice);

  TicketResponseHandler* ticketHandler_ = nullptr;
};
