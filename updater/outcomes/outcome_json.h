#pragma once

#include <string>
#include <string_view>

// The outcome table and the package's other lines as the package reads them:
// UTF-8 JSON, one outcome a line. A line with a detail reads as the guide
// writes it, the detail's name in angle brackets: "(error <code>)!".
[[nodiscard]] std::string OutcomeTableJson();

// `utf8` as a JSON string, quotes included.
[[nodiscard]] std::string JsonString(std::string_view utf8);
