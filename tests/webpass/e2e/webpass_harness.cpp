#include "webpass_harness.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "standin_ticket.h"

namespace {

// A line holds a time, a function name and free text. "12 F a=1 b=x=y done" gives 12, "F" and the
// arguments a = "1" and b = "x=y", since only the first '=' splits; "done" stays in the text
// alone. A repeated name keeps its last value.
TraceCall ParseTraceLine(const std::string& line) {
  TraceCall call;
  std::istringstream words(line);
  words >> call.ms >> call.function;
  std::getline(words >> std::ws, call.text);
  std::istringstream arguments(call.text);
  std::string argument;
  while (arguments >> argument) {
    const std::size_t equals = argument.find('=');
    if (equals != std::string::npos) {
      call.arguments[argument.substr(0, equals)] = argument.substr(equals + 1);
    }
  }
  return call;
}

// A file that cannot be opened gives an empty trace, the same as a run without calls.
std::vector<TraceCall> ReadTrace(const std::filesystem::path& path) {
  std::vector<TraceCall> trace;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) {
    trace.push_back(ParseTraceLine(line));
  }
  return trace;
}

}  // namespace

std::vector<TraceCall> WebpassRun::Calls(std::string_view function) const {
  std::vector<TraceCall> calls;
  for (const TraceCall& call : trace) {
    if (call.function == function) calls.push_back(call);
  }
  return calls;
}

// Gives the first call of that name, so two positions can be compared to check an order.
std::optional<std::size_t> WebpassRun::IndexOf(std::string_view function) const {
  for (std::size_t i = 0; i < trace.size(); ++i) {
    if (trace[i].function == function) return i;
  }
  return std::nullopt;
}

// Misuse is recorded in the trace as a call named "MISUSE", whose text is the description.
std::vector<std::string> WebpassRun::Misuses() const {
  std::vector<std::string> misuses;
  for (const TraceCall& call : Calls("MISUSE")) misuses.push_back(call.text);
  return misuses;
}

WebpassRun RunWebpass(const WebpassSetup& setup) {
  const ScopedTempFile traceFile("standin-trace");
  const std::filesystem::path& tracePath = traceFile.Path();
  ChildLaunch launch{ProgramPath("webpass"), {}, setup.stdoutMode};
  // An app id or identity that is not set in the setup removes the variable, so values in the
  // tester's own environment cannot leak in.
  launch.environment = {
      {"STEAM_STANDIN_TRACE", tracePath.native()},
      {"STEAM_STANDIN_SCRIPT", NativeFromUtf8(setup.script)},
      {"STEAM_APPID", setup.appId},
      {"STEAM_IDENTITY", setup.identity},
      // Left over from some earlier program: webpass must replace them.
      {"SteamAppId", NativeFromUtf8("stale")},
      {"SteamGameId", NativeFromUtf8("stale")},
  };
  launch.environment.insert(launch.environment.end(), setup.environment.begin(), setup.environment.end());
  WebpassRun run;
  run.process = RunChild(launch);
  run.trace = ReadTrace(tracePath);
  return run;
}

WebpassRun RunWebpass(const std::string& script, ChildStdout stdoutMode) {
  WebpassSetup setup;
  setup.script = script;
  setup.stdoutMode = stdoutMode;
  return RunWebpass(setup);
}

std::string ExpectedTicketHex(int response) {
  std::string bytes;
  for (std::size_t i = 0; i < 2560; ++i) {
    // The bytes come from the same function for a given response and position, so tests need no
    // stored ticket.
    bytes.push_back(static_cast<char>(StandInTicketByte(response, i)));
  }
  return HexOf(bytes);
}

std::string ExpectedSuccessLine(std::string_view steamIdText, int response) {
  return R"({"ok":true,"steam_id":")" + std::string(steamIdText) + R"(","ticket":")" + ExpectedTicketHex(response) +
         R"("})";
}

::testing::AssertionResult SteamReleasedOnce(const WebpassRun& run) {
  if (const auto misuses = run.Misuses(); !misuses.empty()) {
    return ::testing::AssertionFailure() << "misuse of the Steam library: " << misuses.front();
  }
  // Must come before the look at the last call: a count of one means the trace is not empty, as
  // back() requires.
  if (run.Count("SteamAPI_Shutdown") != 1) {
    return ::testing::AssertionFailure() << "SteamAPI_Shutdown called " << run.Count("SteamAPI_Shutdown") << " times";
  }
  if (run.trace.back().function != "SteamAPI_Shutdown") {
    return ::testing::AssertionFailure() << "called after SteamAPI_Shutdown: " << run.trace.back().function;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult StdoutIs(const std::string& out, int rawLines, std::string_view resultLine) {
  // The first digit may not be 0, so a zero or padded number does not match. The line break is
  // part of the pattern because the whole line is matched.
  static const std::regex rawLine("From raw: 0x[1-9a-f][0-9a-f]*\n");
  std::size_t start = 0;
  for (int n = 0; n < rawLines; ++n) {
    const std::size_t end = out.find('\n', start);
    // The search result is tested first, since adding 1 to npos would wrap round to 0.
    if (end == std::string::npos || !std::regex_match(out.begin() + static_cast<std::ptrdiff_t>(start),
                                                      out.begin() + static_cast<std::ptrdiff_t>(end + 1), rawLine)) {
      return ::testing::AssertionFailure() << "diagnostic line " << n + 1 << " missing in:\n" << out;
    }
    start = end + 1;
  }
  // Compares everything up to the end of the output, so extra text after the result line or a
  // missing line break also fails.
  if (out.compare(start, std::string::npos, std::string(resultLine) + "\n") != 0) {
    return ::testing::AssertionFailure() << "expected result line\n"
                                         << resultLine << "\nafter " << rawLines << " diagnostic line(s), got:\n"
                                         << out;
  }
  return ::testing::AssertionSuccess();
}
