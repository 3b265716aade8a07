#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hex_text.h"
#include "process_runner.h"

// Runs webpass against the stand-in Steam library and reads back its trace.

// One line of the stand-in's trace: "<ms> <function> key=value ...".
struct TraceCall {
  long long ms = 0;
  std::string function;  // "MISUSE" for a flagged misuse
  std::map<std::string, std::string> arguments;
  std::string text;  // the line after the time, as written
};

struct WebpassSetup {
  std::string script;  // for the stand-in, see standin_script.h
  // "STEAM_APPID" and "STEAM_IDENTITY": nothing leaves the variable unset.
  std::optional<NativeString> appId;
  std::optional<NativeString> identity;
  ChildStdout stdoutMode = ChildStdout::Pipe;
  // Further variables for the run: a value to set, or nothing to remove.
  std::vector<std::pair<std::string, std::optional<NativeString>>> environment;
};

struct WebpassRun {
  ChildOutcome process;
  std::vector<TraceCall> trace;

  std::vector<TraceCall> Calls(std::string_view function) const;
  std::size_t Count(std::string_view function) const { return Calls(function).size(); }
  // Position in the trace of the first call of `function`, if any.
  std::optional<std::size_t> IndexOf(std::string_view function) const;
  std::vector<std::string> Misuses() const;
};

WebpassRun RunWebpass(const WebpassSetup& setup);
// With neither "STEAM_APPID" nor "STEAM_IDENTITY" set.
WebpassRun RunWebpass(const std::string& script, ChildStdout stdoutMode = ChildStdout::Pipe);

// What webpass must print, built here independently of the program's code.
std::string ExpectedTicketHex(int response);
std::string ExpectedSuccessLine(std::string_view steamIdText, int response);

inline constexpr std::string_view kStandInSteamId = "76561197960287930";

// Success when the stand-in saw no misuse and SteamAPI_Shutdown came once, last of all.
::testing::AssertionResult SteamReleasedOnce(const WebpassRun& run);

// Success when `out` is exactly `rawLines` diagnostic lines ("From raw: 0x" and
// an address in lowercase hexadecimal without leading zeros) and then
// `resultLine`, each ended by a single LF.
::testing::AssertionResult StdoutIs(const std::string& out, int rawLines, std::string_view resultLine);
