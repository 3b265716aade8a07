#pragma once

#include <cstddef>
#include <string>

#include "asar_entry_walk.h"

// The parser needs this many NULs after the text. A caller that reserves them
// up front spares a copy of the header.
inline constexpr std::size_t kHeaderJsonTail = 3;

// Parses the header's JSON text, reporting its events to `walk`; true when
// the text is one well-formed UTF-8 JSON value and `walk` accepted all of it.
// The text is decoded in place: it is modified.
[[nodiscard]] bool ParseHeaderJson(std::string& text, AsarEntryWalk& walk);
