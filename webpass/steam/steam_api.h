/*
 * Declares the C entry points and binary records for manual callback dispatch. After a successful
 * init comes SteamAPI_ManualDispatch_Init; each pump then runs a frame on the pipe and takes
 * callbacks until GetNextCallback returns false. Each callback taken is freed before the next is
 * asked for. SteamAPI_Shutdown ends the use of the library.
 */
#pragma once

// The part of the Steamworks flat interface that webpass uses, declared here so
// that the project builds without Valve's SDK. The records must keep the layout
// of the 64-bit Windows library exactly; the assertions below hold it.

#include <cstddef>
#include <cstdint>

using int32 = std::int32_t;
using uint8 = std::uint8_t;
using uint32 = std::uint32_t;
using uint64 = std::uint64_t;

using HSteamPipe = int32;
using HSteamUser = int32;
using HAuthTicket = uint32;
using SteamAPICall_t = uint64;
using EResult = int32;

inline constexpr EResult k_EResultOK = 1;

class ISteamUser;

struct CallbackMsg_t {
  HSteamUser m_hSteamUser;
  int m_iCallback;
  // Belongs to the library and is valid only until FreeLastCallback; copy out what must last
  // longer.
  uint8* m_pubParam;
  int m_cubParam;
};

struct SteamAPICallCompleted_t {
  static constexpr int k_iCallback = 703;
  SteamAPICall_t m_hAsyncCall;
  // Names the type of the finished call's result, not this notice; it goes to GetAPICallResult as
  // `iCallbackExpected`, with `m_cubParam` as the buffer size.
  int m_iCallback;
  uint32 m_cubParam;
};

struct GetTicketForWebApiResponse_t {
  static constexpr int k_iCallback = 168;
  static constexpr std::size_t k_nTicketSize = 2560;
  HAuthTicket m_hAuthTicket;
  EResult m_eResult;
  int m_cubTicket;
  uint8 m_rgubTicket[k_nTicketSize];
};

// The members end at byte 20; the pointer's 8-byte alignment pads the record to 24.
static_assert(sizeof(CallbackMsg_t) == 24);
static_assert(offsetof(CallbackMsg_t, m_pubParam) == 8);
static_assert(offsetof(CallbackMsg_t, m_cubParam) == 16);
static_assert(sizeof(SteamAPICallCompleted_t) == 16);
// Three 4-byte fields and the 2560-byte ticket: 12 + 2560 = 2572, with no padding.
static_assert(sizeof(GetTicketForWebApiResponse_t) == 2572);
static_assert(offsetof(GetTicketForWebApiResponse_t, m_rgubTicket) == 12);

extern "C" {
// Returns 0 (ESteamAPIInitResult OK) on success.
int SteamInternal_SteamAPI_Init(const char* pszInternalCheckInterfaceVersions, char (*pOutErrMsg)[1024]);
void SteamAPI_ManualDispatch_Init();
HSteamPipe SteamAPI_GetHSteamPipe();
void SteamAPI_ManualDispatch_RunFrame(HSteamPipe hSteamPipe);
bool SteamAPI_ManualDispatch_GetNextCallback(HSteamPipe hSteamPipe, CallbackMsg_t* pCallbackMsg);
void SteamAPI_ManualDispatch_FreeLastCallback(HSteamPipe hSteamPipe);
bool SteamAPI_ManualDispatch_GetAPICallResult(HSteamPipe hSteamPipe, SteamAPICall_t hSteamAPICall, void* pCallback,
                                              int cubCallback, int iCallbackExpected, bool* pbFailed);
ISteamUser* SteamAPI_SteamUser_v023();
uint64 SteamAPI_ISteamUser_GetSteamID(ISteamUser* self);
bool SteamAPI_ISteamUser_BLoggedOn(ISteamUser* self);
HAuthTicket SteamAPI_ISteamUser_GetAuthTicketForWebApi(ISteamUser* self, const char* pchIdentity);
void SteamAPI_Shutdown();
}
