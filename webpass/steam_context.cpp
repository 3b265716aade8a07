#include "steam_context.h"

#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "steam_interface_versions.h"

namespace {

// Frees the message GetNextCallback handed out, also when a handler throws.
class DeliveredCallback {
 public:
  explicit DeliveredCallback(HSteamPipe pipe) : pipe_(pipe) {}
  DeliveredCallback(const DeliveredCallback&) = delete;
  DeliveredCallback& operator=(const DeliveredCallback&) = delete;
  ~DeliveredCallback() { SteamAPI_ManualDispatch_FreeLastCallback(pipe_); }

 private:
  HSteamPipe pipe_;
};

}  // namespace

std::unique_ptr<SteamContext> SteamContext::Initialise() {
  char errorMessage[1024] = {};
  if (SteamInternal_SteamAPI_Init(kSteamInterfaceVersions.data(), &errorMessage) != 0) {
    return nullptr;
  }
  SteamAPI_ManualDispatch_Init();
  return std::unique_ptr<SteamContext>(new SteamContext());
}

SteamContext::~SteamContext() { SteamAPI_Shutdown(); }

ISteamUser* SteamContext::User() const { return SteamAPI_SteamUser_v023(); }

void SteamContext::RegisterCallbackHandler(std::int32_t callbackId, CallbackHandler handler) {
  const std::lock_guard lock(handlersMutex_);
  callbackHandlers_[callbackId] = std::move(handler);
}

void SteamContext::Pump() {
  const HSteamPipe pipe = SteamAPI_GetHSteamPipe();
  SteamAPI_ManualDispatch_RunFrame(pipe);
  for (;;) {
    // Handlers run with the table locked, so they must not register handlers.
    const std::lock_guard lock(handlersMutex_);
    CallbackMsg_t message{};
    if (!SteamAPI_ManualDispatch_GetNextCallback(pipe, &message)) {
      return;
    }
    const DeliveredCallback delivered(pipe);
    if (message.m_iCallback == SteamAPICallCompleted_t::k_iCallback) {
      SteamAPICallCompleted_t notice{};
      std::memcpy(&notice, message.m_pubParam, sizeof notice);
      FetchCompletedCall(pipe, notice);
    } else if (const auto found = callbackHandlers_.find(message.m_iCallback); found != callbackHandlers_.end()) {
      found->second(message.m_pubParam);
    }
  }
}

void SteamContext::FetchCompletedCall(HSteamPipe pipe, const SteamAPICallCompleted_t& notice) {
  // The program makes no asynchronous calls of its own, so no result has a
  // taker: fetching it is all that is owed to the library. A result that
  // cannot be fetched (of no size, larger than the call's int can say, or
  // with no memory to hold it) is left where it is, and the run goes on.
  if (notice.m_cubParam == 0 || notice.m_cubParam > static_cast<uint32>(std::numeric_limits<int>::max())) {
    return;
  }
  // Zero-filled and 4-byte aligned, as the result records expect: whole
  // 4-byte units, rounded up so that the last bytes of the record fit.
  const std::size_t units = (std::size_t{notice.m_cubParam} + 3) / 4;
  const std::unique_ptr<std::uint32_t[]> buffer(new (std::nothrow) std::uint32_t[units]());
  if (!buffer) {
    return;
  }
  bool ioFailed = false;
  SteamAPI_ManualDispatch_GetAPICallResult(pipe, notice.m_hAsyncCall, buffer.get(), static_cast<int>(notice.m_cubParam),
                                           notice.m_iCallback, &ioFailed);
}
