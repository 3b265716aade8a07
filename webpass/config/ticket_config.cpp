/*
 * Turns two environment values into the settings for a ticket, falling back to a default for each
 * one that is absent. Only the app id is checked; an identity that is set is used as it is, even
 * when empty.
 */
#include "ticket_config.h"

#include <limits>

std::optional<std::uint32_t> ParseAppId(std::string_view text) {
  if (text.starts_with('+')) {
    text.remove_prefix(1);
  }
  // Also catches a lone "+".
  if (text.empty()) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Tested after each digit, so the 64-bit value cannot overflow: 4294967295 passes, 4294967296
    // does not.
    if (value > std::numeric_limits<std::uint32_t>::max()) {
      return std::nullopt;
    }
  }
  return static_cast<std::uint32_t>(value);
}

TicketConfig MakeTicketConfig(const std::optional<std::string>& appIdValue,
                              const std::optional<std::string>& identityValue) {
  std::optional<std::uint32_t> appId;
  if (appIdValue) {
    appId = ParseAppId(*appIdValue);
  }
  TicketConfig config{.appId = appId.value_or(kDefaultAppId),
                      .identity = identityValue.value_or(std::string(kDefaultIdentity))};
  // "abc" gives app id 480 and is kept here; an unset variable gives 480 and leaves this empty.
  if (appIdValue && !appId) {
    config.unusableAppId = appIdValue;
  }
  return config;
}

TicketConfig ReadTicketConfig(const Environment& environment) {
  return MakeTicketConfig(environment.Read("STEAM_APPID"), environment.Read("STEAM_IDENTITY"));
}
