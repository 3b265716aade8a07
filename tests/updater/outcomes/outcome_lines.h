#pragma once

#include <cstddef>
#include <string>

#include "outcome_table.h"
#include "progress_lines.h"

// The updater's lines and boxes as tests expect them, taken from its outcome
// table, whose texts package/outcomes.json pins, and from its progress lines.

// A line's text with `detail` where it has one, without its line end.
[[nodiscard]] inline std::string TextOf(const LogLineText& line, const std::string& detail = "") {
  return line.before + detail + line.after;
}
[[nodiscard]] inline std::string TextOf(Outcome outcome, const std::string& detail = "") {
  return TextOf(RowOf(outcome).lastLine, detail);
}
// The line up to the text after the last of `details`: the whole line when
// all are given.
template <std::size_t DetailCount, typename... Details>
requires(sizeof...(Details) <= DetailCount) [[nodiscard]] std::string
    StartOf(const LogLineTexts<DetailCount>& line, const Details&... details) {
  std::string text = line.texts[0];
  std::size_t next = 1;
  ((text += std::string(details) + line.texts[next++]), ...);
  return text;
}
template <std::size_t DetailCount, typename... Details>
requires(sizeof...(Details) == DetailCount) [[nodiscard]] std::string
    TextOf(const LogLineTexts<DetailCount>& line, const Details&... details) {
  return StartOf(line, details...);
}
[[nodiscard]] inline std::wstring BoxOf(Outcome outcome) { return RowOf(outcome).box; }
// The line as the log file holds it, CR LF ended.
template <typename Line, typename... Details>
[[nodiscard]] std::string InLog(const Line& line, const Details&... details) {
  return TextOf(line, details...) + "\r\n";
}
