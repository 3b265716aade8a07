#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How the stand-in behaves in one test, read from "STEAM_STANDIN_SCRIPT" at
// initialisation as "key=value" pairs separated by ";", for example
// "logon_ms=24000;responses=0". Unknown keys are an error in the test.
struct Script {
  int initResult = 0;                         // init=  what SteamInternal_SteamAPI_Init returns
  std::optional<std::int64_t> logonMs = 0;    // logon_ms=  delay until BLoggedOn, or "never"
  std::uint64_t steamId = 76561197960287930;  // steam_id=
  std::int32_t result = 1;                    // result=  m_eResult of each ticket response
  int responses = 1;                          // responses=  delivered together in one pump pass
  std::int64_t responseMs = 0;                // response_ms=  delay from the request
  std::int32_t ticketLength = 240;            // ticket_length=  m_cubTicket
  // short_response_size=  one more response, delivered first, cut to this
  // many bytes (fewer than the record holds)
  std::optional<std::size_t> shortResponseSize;
  // call_result_size=  m_cubParam of the unrelated completed calls delivered
  // at every pump, and the size their result must be fetched with
  std::uint32_t callResultSize = 20;
};

// Nothing on an unreadable script, with the reason in `error`.
std::optional<Script> ParseScript(std::string_view text, std::string& error);
