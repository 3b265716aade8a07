#pragma once

#include <string>

#include "asar_entry_walk.h"

// Parses the header's JSON text, reporting its events to `walk`; true when
// the text is one well-formed UTF-8 JSON value and `walk` accepted all of it.
// The text is decoded in place: it is modified.
[[nodiscard]] bool ParseHeaderJson(std::string& text, AsarEntryWalk& walk);
