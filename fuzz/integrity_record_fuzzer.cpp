// Compares the integrity record's reading with a model written over
// RapidJSON's document instead of its events: the first four bytes of the
// input are taken apart into the header's hash, the rest is the record.
#include <rapidjson/document.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "asar_entry_walk.h"
#include "integrity_record.h"

namespace {

std::string Lower(std::string_view text) {
  std::string lower;
  for (const char c : text) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
  return lower;
}

// The last string under `key`, lowercased, as Chromium keeps the last of
// duplicate keys; empty when the last value there is no string.
std::string LastString(const rapidjson::Value& entry, const char* key) {
  std::string found;
  for (auto member = entry.MemberBegin(); member != entry.MemberEnd(); ++member) {
    if (std::string_view(member->name.GetString(), member->name.GetStringLength()) != key) continue;
    found = member->value.IsString()
                ? Lower(std::string_view(member->value.GetString(), member->value.GetStringLength()))
                : std::string();
  }
  return found;
}

// Lists and objects on the deepest path, the outermost counted.
std::size_t Depth(const rapidjson::Value& value) {
  std::size_t deepest = 0;
  if (value.IsArray()) {
    for (const rapidjson::Value& item : value.GetArray()) deepest = std::max(deepest, Depth(item));
  } else if (value.IsObject()) {
    for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member) {
      deepest = std::max(deepest, Depth(member->value));
    }
  } else {
    return 0;
  }
  return deepest + 1;
}

bool ModelAllows(std::string_view record, const HeaderSha256& digest) {
  // A raw NUL ends no JSON text: refused, as the parser in place refuses it.
  if (record.empty() || record.find('\0') != std::string_view::npos) return false;
  rapidjson::Document list;
  constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;
  if (list.Parse<kFlags>(record.data(), record.size()).HasParseError() || !list.IsArray()) return false;
  // Electron's JSON reader refuses what is nested deeper.
  if (Depth(list) > kMaxHeaderDepth) return false;
  std::string hex;
  for (const std::uint8_t byte : digest) {
    hex += "0123456789abcdef"[byte >> 4];
    hex += "0123456789abcdef"[byte & 15];
  }
  bool found = false;
  for (const rapidjson::Value& entry : list.GetArray()) {
    if (!entry.IsObject() || LastString(entry, "file") != "resources\\app.asar") continue;
    if (LastString(entry, "alg") != "sha256" || LastString(entry, "value") != hex) return false;
    found = true;
  }
  return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  // Few distinct digests, so that the fuzzer can write a matching value.
  HeaderSha256 digest{};
  for (std::size_t i = 0; i < digest.size(); ++i) digest[i] = data[i % 4];
  const std::string_view record(reinterpret_cast<const char*>(data) + 4, size - 4);
  if (RecordAllows(record, digest) != ModelAllows(record, digest)) std::abort();
  return 0;
}
