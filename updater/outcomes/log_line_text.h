#pragma once

#include <array>
#include <cstddef>

// A line of the log, without its line end. A line that carries a detail (a
// system code, a reason) reads `before`, the detail, then `after`.
struct LogLineText {
  const char* before = nullptr;  // null: no line
  const char* detail = nullptr;  // what the guide calls the detail ("code"); null: none
  const char* after = "";
};

// A line that carries several details, without its line end: `texts` with
// the details between them, in order.
template <std::size_t DetailCount>
struct LogLineTexts {
  std::array<const char*, DetailCount + 1> texts;
};
