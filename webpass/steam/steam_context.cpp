#include "steam_context.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>
#include <new>

#include "steam_interface_versions.h"
#include "steam_record.h"
#include "unique_resource.h"

namespace {

// The interface is fetched anew for every use, as the library hands it out.
ISteamUser* User() { return SteamAPI_SteamUser_v023(); }

}  // namespace

std::optional<SteamInitFailure> SteamContext::Initialise() {
  char errorMessage[1024] = {};
  const int result = SteamInternal_SteamAPI_Init(kSteamInterfaceVersions.data(), &errorMessage);
  if (result != 0) {
    // The library may fill the buffer to its last byte without a NUL.
    return SteamInitFailure{result, std::string(std::begin(errorMessage),
                                                std::find(std::begin(errorMessage), std::end(errorMessage), '\0'))};
  }
  SteamAPI_ManualDispatch_Init();
  return std::nullopt;
}

void SteamContext::Shutdown() {
  ticketHandler_ = nullptr;
  SteamAPI_Shutdown();
}

bool SteamContext::LoggedOn() { return SteamAPI_ISteamUser_BLoggedOn(User()); }

std::uint64_t SteamContext::SteamId() { return SteamAPI_ISteamUser_GetSteamID(User()); }

void SteamContext::SetTicketResponseHandler(TicketResponseHandler& handler) { ticketHandler_ = &handler; }

void SteamContext::RequestTicket(const std::string& identity) {
  // The handle is not kept: whatever response arrives is the answer.
  SteamAPI_ISteamUser_GetAuthTicketForWebApi(User(), identity.c_str());
}

void SteamContext::Pump() {
  const HSteamPipe pipe = SteamAPI_GetHSteamPipe();
  SteamAPI_ManualDispatch_RunFrame(pipe);
  for (;;) {
    CallbackMsg_t message{};
    if (!SteamAPI_ManualDispatch_GetNextCallback(pipe, &message)) {
      return;
    }
    // Frees the message GetNextCallback handed out, also when a handler throws.
    const ScopeExit delivered([pipe] { SteamAPI_ManualDispatch_FreeLastCallback(pipe); });
    const auto record = DeliveredRecord(message.m_pubParam, message.m_cubParam);
    if (message.m_iCallback == SteamAPICallCompleted_t::k_iCallback) {
      if (const auto notice = ReadRecord<SteamAPICallCompleted_t>(record)) {
        FetchCompletedCall(pipe, *notice);
      }
    } else if (message.m_iCallback == GetTicketForWebApiResponse_t::k_iCallback && ticketHandler_ != nullptr) {
      ticketHandler_->Handle(record);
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
