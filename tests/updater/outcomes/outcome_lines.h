#pragma once

#include <string>

#include "outcome_table.h"

// The updater's lines and boxes as tests expect them, taken from its outcome
// table, whose texts package/outcomes.json pins.

// A line's text with `detail` where it has one, without its line end.
[[nodiscard]] inline std::string TextOf(const LogLineText& line, const std::string& detail = "") {
  return line.before + detail + line.after;
}
[[nodiscard]] inline std::string TextOf(Outcome outcome, const std::string& detail = "") {
  return TextOf(RowOf(outcome).lastLine, detail);
}
[[nodiscard]] inline std::wstring BoxOf(Outcome outcome) { return RowOf(outcome).box; }
// The line as the log file holds it, CR LF ended.
template <typename Line>
[[nodiscard]] std::string InLog(const Line& line, const std::string& detail = "") {
  return TextOf(line, detail) + "\r\n";
}
