/*
 * Reads the test's script into a Script that starts with the defaults, so a script names only what
 * it changes. ParseScript cuts the text at each ";" and ApplySetting stores one value by its key.
 * The first setting that fails ends the parse with its text in `error`.
 */
#include "standin_script.h"

#include <charconv>

#include "steam_api.h"

namespace {

template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
  // from_chars skips no blanks and must consume the whole text, so "5 " and "" both fail, as does
  // a number outside the range of `Number`.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool ApplySetting(Script& script, std::string_view key, std::string_view value) {
  if (key == "init") return ParseNumber(value, script.initResult);
  if (key == "steam_id") return ParseNumber(value, script.steamId);
  if (key == "result") return ParseNumber(value, script.result);
  if (key == "responses") return ParseNumber(value, script.responses);
  if (key == "response_ms") return ParseNumber(value, script.responseMs);
  if (key == "ticket_length") return ParseNumber(value, script.ticketLength);
  if (key == "call_result_size") return ParseNumber(value, script.callResultSize);
  if (key == "short_response_size") {
    std::size_t size = 0;
    // MakeMessage copies this many bytes out of a full response, so a larger size would read past
    // it.
    if (!ParseNumber(value, size) || size >= sizeof(GetTicketForWebApiResponse_t)) return false;
    script.shortResponseSize = size;
    return true;
  }
  if (key == "logon_ms") {
    if (value == "never") {
      script.logonMs.reset();
      return true;
    }
    std::int64_t ms = 0;
    if (!ParseNumber(value, ms)) return false;
    script.logonMs = ms;
    return true;
  }
  return false;
}

}  // namespace

std::optional<Script> ParseScript(std::string_view text, std::string& error) {
  Script script;
  while (!text.empty()) {
    const std::size_t end = text.find(';');
    // Without a further ";" `end` is npos, and substr takes all that is left.
    const std::string_view setting = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (setting.empty()) {
      continue;
    }
    const std::size_t equals = setting.find('=');
    if (equals == std::string_view::npos ||
        !ApplySetting(script, setting.substr(0, equals), setting.substr(equals + 1))) {
      error = "unreadable script setting '" + std::string(setting) + "'";
      return std::nullopt;
    }
  }
  return script;
}
