#pragma once

#include <regex>
#include <string>

#include "outcome_lines.h"

// The logs whole runs expect, CR LF line ends, built of the updater's own lines.

// How a run that finds something to install begins.
inline const std::string kLogUpToTheStop = InLog(kStartedLine) + InLog(kKillingLine);
inline const std::string kLogUpToTheReplacement = kLogUpToTheStop + InLog(kReplacingLine);
inline const std::string kSuccessLog = kLogUpToTheReplacement + InLog(kLaunchingLine) + InLog(Outcome::Updated);

// A regular expression that matches `text` alone.
[[nodiscard]] inline std::string Literal(const std::string& text) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(text, special, R"(\$&)");
}
// A regular expression for the line as the log holds it, each detail matched
// by the expression given for it.
[[nodiscard]] inline std::string PatternOf(const LogLineText& line, const std::string& detailPattern) {
  return Literal(line.before) + detailPattern + Literal(line.after) + "\r\n";
}
template <std::size_t DetailCount, typename... DetailPatterns>
requires(sizeof...(DetailPatterns) == DetailCount) [[nodiscard]] std::string
    PatternOf(const LogLineTexts<DetailCount>& line, const DetailPatterns&... detailPatterns) {
  std::string pattern = Literal(line.texts[0]);
  std::size_t next = 1;
  ((pattern += std::string(detailPatterns) + Literal(line.texts[next++])), ...);
  return pattern + "\r\n";
}
// Any failed attempt among `attempts` (a character class) to rename the
// update over app.asar, with any code; a group, so that a count can follow.
[[nodiscard]] inline std::string FailedRenamePattern(const std::string& attempts) {
  return "(?:" + PatternOf(kReplaceAttemptFailedLine, attempts, "rename", "[0-9]+") + ")";
}
