#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ticket_response_handler.h"

// Why the Steam library would not initialise: its result and the message it
// wrote for the user.
struct SteamInitFailure {
  int result = 0;
  std::string message;
};

// Everything a ticket run asks of the Steam client. The run is written against
// this, so its waits are tested without a library or a real clock; the real
// one is SteamContext.
class SteamSession {
 public:
  virtual ~SteamSession() = default;

  // The library takes the application from "SteamAppId" and "SteamGameId",
  // which must be set before. On failure nothing else may be called, Shutdown
  // included.
  [[nodiscard]] virtual std::optional<SteamInitFailure> Initialise() = 0;
  // Once for every successful Initialise; nothing is called after it.
  virtual void Shutdown() = 0;

  [[nodiscard]] virtual bool LoggedOn() = 0;
  [[nodiscard]] virtual std::uint64_t SteamId() = 0;
  // Ticket responses that later pumps deliver go to `handler`; before this
  // they are dropped.
  virtual void SetTicketResponseHandler(TicketResponseHandler& handler) = 0;
  virtual void RequestTicket(const std::string& identity) = 0;
  // Delivers whatever the library has queued, on the calling thread.
  virtual void Pump() = 0;
};
