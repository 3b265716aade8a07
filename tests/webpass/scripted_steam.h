#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "output_sink.h"
#include "steam_api.h"
#include "steam_session.h"
#include "wait_clock.h"

// A ticket run's world in the test's hands: a clock that moves only when the
// run sleeps, a Steam client that answers as scripted, and a standard output,
// all writing one timeline of "<ms> <event>" entries.
using std::chrono::milliseconds;

struct Timeline {
  std::vector<std::string> events;
  milliseconds now{0};

  void Add(const std::string& event) { events.push_back(std::to_string(now.count()) + " " + event); }
  // The events that start with `prefix`, after their time.
  std::vector<std::string> Matching(const std::string& prefix) const;
  // When the first event starting with `prefix` happened.
  std::optional<milliseconds> TimeOf(const std::string& prefix) const;
};

class FakeClock final : public WaitClock {
 public:
  explicit FakeClock(Timeline& timeline) : timeline_(timeline) {}
  // How much longer than asked each sleep takes, as real sleeps do.
  milliseconds oversleep{0};

  TimePoint Now() override { return TimePoint() + timeline_.now; }
  void Sleep(milliseconds duration) override {
    timeline_.Add("sleep " + std::to_string(duration.count()));
    timeline_.now += duration + oversleep;
  }

 private:
  Timeline& timeline_;
};

struct SteamScript {
  std::optional<SteamInitFailure> initFailure;
  std::optional<milliseconds> logonAt = milliseconds(0);        // nothing: never
  std::uint64_t steamId = 76561197960287930;                    // answered once logged on, 0 before
  std::optional<milliseconds> responseAfter = milliseconds(0);  // from the request; nothing: never
  int responses = 1;                                            // delivered together in one pump
  std::int32_t result = k_EResultOK;
  // Calls that throw, by the name they have in the timeline ("pump", "request").
  std::string throwingCall;
};

// The ticket bytes the scripted client hands out in its `response`-th answer.
std::uint8_t ScriptedTicketByte(int response, std::size_t index);

class ScriptedSteam final : public SteamSession {
 public:
  ScriptedSteam(Timeline& timeline, SteamScript script) : timeline_(timeline), script_(std::move(script)) {}

  std::optional<SteamInitFailure> Initialise() override;
  void Shutdown() override { Call("shutdown"); }
  bool LoggedOn() override;
  std::uint64_t SteamId() override;
  void SetTicketResponseHandler(TicketResponseHandler& handler) override {
    Call("handler set");
    handler_ = &handler;
  }
  void RequestTicket(const std::string& identity) override;
  void Pump() override;

  // Where the `n`-th response delivered lay, for its diagnostic line.
  const void* ResponseAddress(std::size_t n) const { return &delivered_.at(n); }

 private:
  void Call(const std::string& name);
  bool LoggedOnNow() const { return script_.logonAt && timeline_.now >= *script_.logonAt; }

  Timeline& timeline_;
  SteamScript script_;
  TicketResponseHandler* handler_ = nullptr;
  std::optional<milliseconds> requestedAt;
  std::vector<GetTicketForWebApiResponse_t> delivered_;
};

// Standard output as the run writes it: each whole line goes to the timeline
// as "out <line>"; optionally it refuses every write.
class TimelineSink final : public OutputSink {
 public:
  explicit TimelineSink(Timeline& timeline) : timeline_(timeline) {}
  bool refuses = false;

  SinkWrite Write(std::span<const char> bytes) override;

 private:
  Timeline& timeline_;
  std::string partial_;
};

// Every byte a response of the scripted client holds, as hexadecimal text.
std::string ScriptedTicketHex(int response);
