#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "steam_api.h"

// The Steamworks API while it is initialised, in manual-dispatch mode.
// Destroying it shuts the API down.
class SteamContext {
 public:
  // Receives the callback's record (`m_pubParam`), valid only during the call.
  using CallbackHandler = std::function<void(const void* record)>;

  // The library takes the application from "SteamAppId" and "SteamGameId",
  // which must be set before. Null when the library refuses to initialise.
  [[nodiscard]] static std::unique_ptr<SteamContext> Initialise();

  SteamContext(const SteamContext&) = delete;
  SteamContext& operator=(const SteamContext&) = delete;
  ~SteamContext();

  ISteamUser* User() const;
  void RegisterCallbackHandler(std::int32_t callbackId, CallbackHandler handler);
  // Delivers whatever the library has queued, on the calling thread.
  void Pump();

 private:
  SteamContext() = default;
  void FetchCompletedCall(HSteamPipe pipe, const SteamAPICallCompleted_t& notice);

  std::mutex handlersMutex_;
  std::map<std::int32_t, CallbackHandler> callbackHandlers_;
};
