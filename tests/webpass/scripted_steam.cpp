/*
 * Plays a scripted Steam client and a standard output that both write to one shared timeline,
 * which can then be searched by event prefix. Client calls go through Call, which records them and
 * may throw. A ticket is answered only from Pump, once a request has set its time and the scripted
 * delay has passed on the timeline's clock.
 */
#include "scripted_steam.h"

#include "hex_text.h"

std::vector<std::string> Timeline::Matching(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& event : events) {
    const std::string what = event.substr(event.find(' ') + 1);
    if (what.starts_with(prefix)) found.push_back(what);
  }
  return found;
}

std::optional<milliseconds> Timeline::TimeOf(const std::string& prefix) const {
  for (const std::string& event : events) {
    const std::size_t space = event.find(' ');
    // An event shorter than the prefix does not match, as compare stops at the event's end.
    if (event.compare(space + 1, prefix.size(), prefix) == 0) return milliseconds(std::stoll(event.substr(0, space)));
  }
  return std::nullopt;
}

std::uint8_t ScriptedTicketByte(int response, std::size_t index) {
  // Reduced modulo 256: response 0 starts with 5 and response 1 with 76, so a test can tell whose
  // ticket came through.
  return static_cast<std::uint8_t>((index * 13 + static_cast<std::size_t>(response) * 71 + 5) & 0xffU);
}

std::string ScriptedTicketHex(int response) {
  std::string bytes;
  for (std::size_t i = 0; i < GetTicketForWebApiResponse_t::k_nTicketSize; ++i) {
    bytes.push_back(static_cast<char>(ScriptedTicketByte(response, i)));
  }
  return HexOf(bytes);
}

void ScriptedSteam::Call(const std::string& name) {
  // Recorded before the throw, so that a failing call still shows. The whole name must match, for
  // a request with its identity included.
  timeline_.Add(name);
  if (name == script_.throwingCall) throw std::runtime_error("scripted failure in " + name);
}

std::optional<SteamInitFailure> ScriptedSteam::Initialise() {
  Call("init");
  return script_.initFailure;
}

bool ScriptedSteam::LoggedOn() {
  Call(LoggedOnNow() ? "logged on? yes" : "logged on? no");
  return LoggedOnNow();
}

std::uint64_t ScriptedSteam::SteamId() {
  Call("steam id");
  return LoggedOnNow() ? script_.steamId : 0;
}

void ScriptedSteam::RequestTicket(const std::string& identity) {
  Call("request " + identity);
  requestedAt = timeline_.now;
}

void ScriptedSteam::Pump() {
  Call("pump");
  // With a request at 400 ms and a delay of 100, the pump at 450 returns here and the one at 500
  // delivers. Once delivered_ holds a record, later pumps answer nothing.
  if (!requestedAt || !script_.responseAfter || timeline_.now < *requestedAt + *script_.responseAfter ||
      !delivered_.empty()) {
    return;
  }
  // Kept for the rest of the run, so that each delivered record has an address of its own.
  delivered_.reserve(static_cast<std::size_t>(script_.responses));
  for (int n = 0; n < script_.responses; ++n) {
    GetTicketForWebApiResponse_t& response = delivered_.emplace_back();
    response.m_hAuthTicket = 5;
    response.m_eResult = script_.result;
    response.m_cubTicket = 240;
    for (std::size_t i = 0; i < sizeof response.m_rgubTicket; ++i) {
      response.m_rgubTicket[i] = ScriptedTicketByte(n, i);
    }
    if (handler_ != nullptr) {
      handler_->Handle({reinterpret_cast<const std::uint8_t*>(&response), sizeof response});
    }
  }
}

SinkWrite TimelineSink::Write(std::span<const char> bytes) {
  if (refuses) return {SinkWrite::Status::Failed, 0, kErrorNoData};
  partial_.append(bytes.data(), bytes.size());
  // Text after the last newline waits for a later write: "a\nb" records "out a" and keeps "b".
  for (std::size_t end; (end = partial_.find('\n')) != std::string::npos;) {
    timeline_.Add("out " + partial_.substr(0, end));
    partial_.erase(0, end + 1);
  }
  return {SinkWrite::Status::Written, bytes.size()};
}
