// A stand-in for the Steam client library, for the tests: the user, the logon
// and the ticket responses follow the script of the test, callbacks arrive
// only through the manual-dispatch calls, and every call goes to the trace.

#include <chrono>
#include <cstring>
#include <deque>
#include <optional>
#include <set>
#include <string>

#include "hex_text.h"
#include "standin_platform.h"
#include "standin_script.h"
#include "standin_ticket.h"
#include "standin_trace.h"
#include "steam_api.h"
#include "steam_interface_versions.h"

// The program only passes this object's address back; UsableUser compares it with the one handed
// out.
class ISteamUser {
 public:
  int unused = 0;
};

namespace {

using Clock = std::chrono::steady_clock;

constexpr HSteamPipe kPipe = 1;
constexpr HSteamUser kUser = 1;
// Returned by the ticket request and repeated in each response, which lets the program match the
// two.
constexpr HAuthTicket kTicketHandle = 7;
// Unrelated traffic the library delivers while the program waits.
constexpr int kPersonaStateChange = 304;
constexpr int kUnrelatedCallResult = 1234;
// A block longer than the program's own is taken as one that never ends.
constexpr std::size_t kVersionsLimit = sizeof kSteamInterfaceVersionsText;

// One callback waiting for delivery or being delivered. It owns its record, so destroying the
// message ends the life of the pointer the program was given.
struct Message {
  int callbackId;
  RecordMemory record;  // nothing may be read past its `size` bytes
  int size;
};

// The first `size` bytes of `record` (all of them by default): a shorter
// message is one the program must not read whole.
template <typename Record>
Message MakeMessage(int callbackId, const Record& record, std::size_t size = sizeof(Record)) {
  // `size` must not exceed sizeof(Record), since that many bytes are copied from it.
  Message message{callbackId, AllocateRecord(size), static_cast<int>(size)};
  std::memcpy(message.record.get(), &record, size);
  return message;
}

enum class Phase { NotInitialised, Active, ShutDown };

// Everything the exported functions share. RunFrame fills `queue`, GetNextCallback moves its front
// into `current`, and FreeLastCallback empties `current` again.
struct StandIn {
  Trace trace;
  Phase phase = Phase::NotInitialised;
  bool manualDispatch = false;
  Script script;
  Clock::time_point initialisedAt;
  std::deque<Message> queue;
  // The message whose record the program may read now; empty between FreeLastCallback and the next
  // delivery.
  std::optional<Message> current;
  std::set<SteamAPICall_t> completedCalls;  // delivered as 703, result not fetched yet
  SteamAPICall_t nextCall = 1000;
  std::optional<Clock::time_point> ticketRequestedAt;
  // Keeps later pumps from answering the same request again.
  bool responsesQueued = false;
  ISteamUser user;
};

// Built on the first call into the library; its destruction at normal exit closes the trace file.
StandIn& State() {
  static StandIn state;
  return state;
}

std::string Flag(bool value) { return value ? "true" : "false"; }

// False, with the misuse recorded, when `function` may not be called now.
bool Usable(const char* function) {
  StandIn& s = State();
  if (s.phase == Phase::ShutDown) {
    s.trace.Misuse(std::string(function) + " after SteamAPI_Shutdown");
    return false;
  }
  if (s.phase == Phase::NotInitialised) {
    s.trace.Misuse(std::string(function) + " before a successful initialisation");
    return false;
  }
  return true;
}

// Only a wrong phase refuses the call. A missing ManualDispatch_Init or a wrong pipe is recorded,
// and the call goes on.
bool UsableDispatch(const char* function, HSteamPipe pipe) {
  StandIn& s = State();
  if (!Usable(function)) return false;
  if (!s.manualDispatch) s.trace.Misuse(std::string(function) + " before ManualDispatch_Init");
  if (pipe != kPipe) s.trace.Misuse(std::string(function) + " on pipe " + std::to_string(pipe));
  return true;
}

// A foreign pointer is recorded but not refused; `user` is never dereferenced.
bool UsableUser(const char* function, ISteamUser* user) {
  if (!Usable(function)) return false;
  if (user != &State().user) State().trace.Misuse(std::string(function) + " on a foreign user");
  return true;
}

// An empty variable gives "NAME=" and an unset one "NAME=(absent)", so the trace tells them apart.
std::string EnvironmentText(const char* name) {
  const auto value = ReadProcessVariable(name);
  return std::string(name) + "=" + (value ? *value : "(absent)");
}

// Adds two messages on every pump, whether or not the program has drained the earlier ones. The
// call identifiers count up from 1000: the first pump announces 1000, the second 1001.
void QueueUnrelatedCallbacks(StandIn& s) {
  struct PersonaStateChange {
    uint64 steamId;
    int changeFlags;
  };
  s.queue.push_back(MakeMessage(kPersonaStateChange, PersonaStateChange{s.script.steamId, 1}));
  const SteamAPICallCompleted_t notice{s.nextCall++, kUnrelatedCallResult, s.script.callResultSize};
  s.queue.push_back(MakeMessage(SteamAPICallCompleted_t::k_iCallback, notice));
}

// The whole ticket buffer is filled whatever `ticketLength` says, so printing more than
// m_cubTicket bytes shows up as extra non-zero data.
GetTicketForWebApiResponse_t TicketResponse(const Script& script, int response) {
  GetTicketForWebApiResponse_t record{};
  record.m_hAuthTicket = kTicketHandle;
  record.m_eResult = script.result;
  record.m_cubTicket = script.ticketLength;
  for (std::size_t i = 0; i < GetTicketForWebApiResponse_t::k_nTicketSize; ++i) {
    record.m_rgubTicket[i] = StandInTicketByte(response, i);
  }
  return record;
}

// With responses=2 and short_response_size=8, three messages are queued: 8 bytes of response 0,
// then responses 0 and 1 in full. With responses=0 and no short one nothing is queued, yet the
// request still counts as answered.
void QueueTicketResponses(StandIn& s) {
  if (s.script.shortResponseSize) {
    s.queue.push_back(MakeMessage(GetTicketForWebApiResponse_t::k_iCallback, TicketResponse(s.script, 0),
                                  *s.script.shortResponseSize));
  }
  for (int n = 0; n < s.script.responses; ++n) {
    s.queue.push_back(MakeMessage(GetTicketForWebApiResponse_t::k_iCallback, TicketResponse(s.script, n)));
  }
  s.responsesQueued = true;
}

// With logon_ms=24000 this turns true 24000 ms after the successful initialisation; with "never"
// it stays false.
bool LoggedOnNow(const StandIn& s) {
  return s.script.logonMs.has_value() && Clock::now() - s.initialisedAt >= std::chrono::milliseconds(*s.script.logonMs);
}

}  // namespace

extern "C" {

// Checks the arguments, reads the script and returns its init result. Misuse found here is only
// recorded; the result depends on the script alone.
int SteamInternal_SteamAPI_Init(const char* pszInternalCheckInterfaceVersions, char (*pOutErrMsg)[1024]) {
  StandIn& s = State();
  std::string arguments = EnvironmentText("SteamAppId") + " " + EnvironmentText("SteamGameId");
  if (s.phase != Phase::NotInitialised) s.trace.Misuse("initialised a second time");
  if (pOutErrMsg == nullptr) s.trace.Misuse("no error message buffer");
  if (pszInternalCheckInterfaceVersions == nullptr) {
    s.trace.Misuse("no interface versions");
  } else {
    // Name by name, as far as the empty one that ends the block: nothing
    // past the block is read.
    std::size_t length = 0;
    // For "A", "B" and the empty name, `length` goes 2, 4, 5, so it counts each NUL, the final one
    // included. The limit stops the walk when no empty name turns up.
    for (;;) {
      const std::size_t nameLength = std::strlen(pszInternalCheckInterfaceVersions + length);
      length += nameLength + 1;
      if (nameLength == 0 || length > kVersionsLimit) break;
    }
    if (length > kVersionsLimit) {
      s.trace.Misuse("interface versions not ended by two NULs");
    } else {
      arguments += " versions=" + HexOf(std::string_view(pszInternalCheckInterfaceVersions, length));
    }
  }

  std::string scriptError;
  const auto script = ParseScript(ReadProcessVariable("STEAM_STANDIN_SCRIPT").value_or(""), scriptError);
  if (!script) s.trace.Misuse(scriptError);
  s.script = script.value_or(Script{});
  // An unreadable script fails the initialisation with 1, so the mistake surfaces in the program
  // as well as in the trace.
  const int result = script ? s.script.initResult : 1;
  s.trace.Line("SteamInternal_SteamAPI_Init", arguments + " result=" + std::to_string(result));
  // On failure the phase is left alone, so after a failed first attempt the other calls are
  // refused as coming too early.
  if (result != 0) {
    if (pOutErrMsg != nullptr) std::strcpy(*pOutErrMsg, "No Steam client is running (stand-in)");
    return result;
  }
  s.phase = Phase::Active;
  // The logon delay counts from here.
  s.initialisedAt = Clock::now();
  return 0;
}

void SteamAPI_ManualDispatch_Init() {
  if (!Usable("SteamAPI_ManualDispatch_Init")) return;
  State().manualDispatch = true;
  State().trace.Line("SteamAPI_ManualDispatch_Init");
}

HSteamPipe SteamAPI_GetHSteamPipe() {
  if (!Usable("SteamAPI_GetHSteamPipe")) return 0;
  State().trace.Line("SteamAPI_GetHSteamPipe", "result=" + std::to_string(kPipe));
  return kPipe;
}

// The pump only queues messages; the program receives them through GetNextCallback. Unrelated ones
// go in first, so ticket responses of the same pump come after them.
void SteamAPI_ManualDispatch_RunFrame(HSteamPipe hSteamPipe) {
  StandIn& s = State();
  if (!UsableDispatch("SteamAPI_ManualDispatch_RunFrame", hSteamPipe)) return;
  s.trace.Line("SteamAPI_ManualDispatch_RunFrame", "pipe=" + std::to_string(hSteamPipe));
  QueueUnrelatedCallbacks(s);
  if (s.ticketRequestedAt && !s.responsesQueued &&
      Clock::now() - *s.ticketRequestedAt >= std::chrono::milliseconds(s.script.responseMs)) {
    QueueTicketResponses(s);
  }
}

// Hands out the oldest message. The program gets a bare pointer into `current`, valid until
// FreeLastCallback or the next delivery.
bool SteamAPI_ManualDispatch_GetNextCallback(HSteamPipe hSteamPipe, CallbackMsg_t* pCallbackMsg) {
  StandIn& s = State();
  if (!UsableDispatch("SteamAPI_ManualDispatch_GetNextCallback", hSteamPipe)) return false;
  if (s.current) s.trace.Misuse("GetNextCallback before FreeLastCallback");
  if (pCallbackMsg == nullptr) {
    s.trace.Misuse("GetNextCallback without a message record");
    return false;
  }
  if (s.queue.empty()) {
    s.trace.Line("SteamAPI_ManualDispatch_GetNextCallback", "result=false");
    return false;
  }
  // Replaces a message that was never freed, releasing its record. Moving a message keeps its
  // record at the same address.
  s.current = std::move(s.queue.front());
  s.queue.pop_front();
  pCallbackMsg->m_hSteamUser = kUser;
  pCallbackMsg->m_iCallback = s.current->callbackId;
  pCallbackMsg->m_pubParam = s.current->record.get();
  pCallbackMsg->m_cubParam = s.current->size;
  // A call's result can be fetched only once its notice has been delivered, not while that is
  // still queued.
  if (s.current->callbackId == SteamAPICallCompleted_t::k_iCallback) {
    SteamAPICallCompleted_t notice;
    // Copied rather than cast: on Windows a record is placed to end at a page boundary, so its
    // start may be unaligned.
    std::memcpy(&notice, s.current->record.get(), sizeof notice);
    s.completedCalls.insert(notice.m_hAsyncCall);
  }
  s.trace.Line(
      "SteamAPI_ManualDispatch_GetNextCallback",
      "result=true callback=" + std::to_string(s.current->callbackId) + " size=" + std::to_string(s.current->size));
  return true;
}

void SteamAPI_ManualDispatch_FreeLastCallback(HSteamPipe hSteamPipe) {
  StandIn& s = State();
  if (!UsableDispatch("SteamAPI_ManualDispatch_FreeLastCallback", hSteamPipe)) return;
  if (!s.current) s.trace.Misuse("FreeLastCallback with no callback outstanding");
  // The record's memory goes now: a program that kept the pointer reads freed memory.
  s.current.reset();
  s.trace.Line("SteamAPI_ManualDispatch_FreeLastCallback", "pipe=" + std::to_string(hSteamPipe));
}

bool SteamAPI_ManualDispatch_GetAPICallResult(HSteamPipe hSteamPipe, SteamAPICall_t hSteamAPICall, void* pCallback,
                                              int cubCallback, int iCallbackExpected, bool* pbFailed) {
  StandIn& s = State();
  if (!UsableDispatch("SteamAPI_ManualDispatch_GetAPICallResult", hSteamPipe)) return false;
  s.trace.Line("SteamAPI_ManualDispatch_GetAPICallResult", "call=" + std::to_string(hSteamAPICall) +
                                                               " size=" + std::to_string(cubCallback) +
                                                               " callback=" + std::to_string(iCallbackExpected));
  // Erasing both checks and consumes the identifier. A second fetch is misuse, and so is a retry
  // after one of the checks below has failed.
  if (s.completedCalls.erase(hSteamAPICall) == 0) {
    s.trace.Misuse("GetAPICallResult for a call that has not completed");
    return false;
  }
  if (pCallback == nullptr || pbFailed == nullptr) {
    s.trace.Misuse("GetAPICallResult without a buffer or failure flag");
    return false;
  }
  // The expected size is the one announced in the notice's m_cubParam, set by the script.
  if (cubCallback != static_cast<int>(s.script.callResultSize) || iCallbackExpected != kUnrelatedCallResult) {
    s.trace.Misuse("GetAPICallResult with the wrong size or callback");
    return false;
  }
  if (reinterpret_cast<std::uintptr_t>(pCallback) % 4 != 0) {
    s.trace.Misuse("GetAPICallResult buffer not 4-byte aligned");
  }
  auto* buffer = static_cast<unsigned char*>(pCallback);
  // Stops at the first non-zero byte, so a call adds one such line at most. It must run before the
  // memset overwrites the buffer.
  for (int i = 0; i < cubCallback; ++i) {
    if (buffer[i] != 0) {
      s.trace.Misuse("GetAPICallResult buffer not zero-filled");
      break;
    }
  }
  std::memset(buffer, 0x5a, static_cast<std::size_t>(cubCallback));
  *pbFailed = false;
  return true;
}

ISteamUser* SteamAPI_SteamUser_v023() {
  if (!Usable("SteamAPI_SteamUser_v023")) return nullptr;
  State().trace.Line("SteamAPI_SteamUser_v023");
  return &State().user;
}

// As a real client does, 0 until the user has logged on.
uint64 SteamAPI_ISteamUser_GetSteamID(ISteamUser* self) {
  StandIn& s = State();
  if (!UsableUser("SteamAPI_ISteamUser_GetSteamID", self)) return 0;
  const uint64 steamId = LoggedOnNow(s) ? s.script.steamId : 0;
  s.trace.Line("SteamAPI_ISteamUser_GetSteamID", "result=" + std::to_string(steamId));
  return steamId;
}

bool SteamAPI_ISteamUser_BLoggedOn(ISteamUser* self) {
  StandIn& s = State();
  if (!UsableUser("SteamAPI_ISteamUser_BLoggedOn", self)) return false;
  const bool loggedOn = LoggedOnNow(s);
  s.trace.Line("SteamAPI_ISteamUser_BLoggedOn", "result=" + Flag(loggedOn));
  return loggedOn;
}

// Starts the response delay; the responses come from a later RunFrame. A repeated call is recorded
// and restarts the delay, but responses already queued are not queued again.
HAuthTicket SteamAPI_ISteamUser_GetAuthTicketForWebApi(ISteamUser* self, const char* pchIdentity) {
  StandIn& s = State();
  if (!UsableUser("SteamAPI_ISteamUser_GetAuthTicketForWebApi", self)) return 0;
  if (pchIdentity == nullptr) s.trace.Misuse("GetAuthTicketForWebApi without an identity");
  if (s.ticketRequestedAt) s.trace.Misuse("GetAuthTicketForWebApi called again");
  s.trace.Line(
      "SteamAPI_ISteamUser_GetAuthTicketForWebApi",
      "identity=" + HexOf(pchIdentity == nullptr ? "" : pchIdentity) + " result=" + std::to_string(kTicketHandle));
  s.ticketRequestedAt = Clock::now();
  return kTicketHandle;
}

// Misuse is recorded before the phase changes, because the checks depend on the old phase. Any
// shutdown, even one without initialisation, ends in ShutDown, and Usable then refuses later
// calls. The state itself stays alive, so those calls still reach the trace.
void SteamAPI_Shutdown() {
  StandIn& s = State();
  if (s.phase == Phase::ShutDown) {
    s.trace.Misuse("SteamAPI_Shutdown twice");
  } else if (s.phase == Phase::NotInitialised) {
    s.trace.Misuse("SteamAPI_Shutdown without a successful initialisation");
  }
  if (s.current) s.trace.Misuse("SteamAPI_Shutdown before FreeLastCallback");
  s.phase = Phase::ShutDown;
  // Records how much output had reached the file by shutdown; the argument is left out when
  // standard output is no regular file.
  const auto written = StandardOutputFileSize();
  s.trace.Line("SteamAPI_Shutdown", written ? "stdout_bytes=" + std::to_string(*written) : "");
}

}  // extern "C"
