#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "environment.h"

inline constexpr std::uint32_t kDefaultAppId = 480;
// Names the web service the tickets are for; whoever checks them expects it.
inline constexpr std::string_view kDefaultIdentity = "zarven-auth";

struct TicketConfig {
  std::uint32_t appId;
  std::string identity;
  // A "STEAM_APPID" that was set but is no app id: the run uses the default
  // instead, and says so, since the ticket is then for another application.
  std::optional<std::string> unusableAppId = std::nullopt;
};

// An unsigned decimal that fits in 32 bits, with at most one leading "+";
// anything else is no number at all.
std::optional<std::uint32_t> ParseAppId(std::string_view text);

// Values as read: nothing when absent or not valid Unicode.
TicketConfig MakeTicketConfig(const std::optional<std::string>& appIdValue,
                              const std::optional<std::string>& identityValue);

// From "STEAM_APPID" and "STEAM_IDENTITY".
[[nodiscard]] TicketConfig ReadTicketConfig(const Environment& environment);
