#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The SHA-256 of an archive's header JSON, as stored.
using HeaderSha256 = std::array<std::uint8_t, 32>;

// Whether the executable's integrity record (its INTEGRITY/ELECTRONASAR
// resource: UTF-8 JSON, a list of {"file", "alg", "value"}) lets Electron
// start from an archive whose header has `headerSha256`. Electron lowercases
// all three before comparing and reads its archive as "resources\app.asar",
// relative to the executable's folder. Every entry for that file must be
// SHA256 with the header's hash, and there must be one: whichever entry
// Electron takes, it then starts. Entries for other files do not count;
// anything but a JSON list refuses.
[[nodiscard]] bool RecordAllows(std::string_view record, const HeaderSha256& headerSha256);
