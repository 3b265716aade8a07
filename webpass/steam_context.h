#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <variant>

#include "environment.h"
#include "steam_api.h"

enum class InitialiseFailure {
  EnvironmentNotSet,  // "SteamAppId" or "SteamGameId" could not be set
  SteamNotRunning,    // the library refused to initialise
};

class SteamContext;
using InitialiseResult = std::variant<std::unique_ptr<SteamContext>, InitialiseFailure>;

// The Steamworks API while it is initialised, in manual-dispatch mode.
// Destroying it shuts the API down.
class SteamContext {
 public:
  // Receives the callback's record (`m_pubParam`), valid only during the call.
  using CallbackHandler = std::function<void(const void* record)>;

  static InitialiseResult Initialise(std::uint32_t appId, EnvironmentSetter setVariable = SetEnvironmentVariableText);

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
