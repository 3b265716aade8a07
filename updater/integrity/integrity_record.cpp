#include "integrity_record.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

std::string Lowercase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower;
}

std::string Hex(const HeaderSha256& digest) {
  std::string hex;
  for (const std::uint8_t byte : digest) {
    hex += "0123456789abcdef"[byte >> 4];
    hex += "0123456789abcdef"[byte & 15];
  }
  return hex;
}

// The lowercased string under `key`, or nothing when it is missing or not a string.
std::optional<std::string> LowercaseString(const rapidjson::Value& entry, const char* key) {
  const auto member = entry.FindMember(key);
  if (member == entry.MemberEnd() || !member->value.IsString()) return std::nullopt;
  return Lowercase({member->value.GetString(), member->value.GetStringLength()});
}

}  // namespace

bool RecordAllows(std::string_view record, const HeaderSha256& headerSha256) {
  if (record.empty()) return false;
  rapidjson::Document document;
  // Iterative: the nesting depth costs heap in the parser, never stack.
  constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;
  if (document.Parse<kFlags>(record.data(), record.size()).HasParseError() || !document.IsArray()) return false;
  const std::string expected = Hex(headerSha256);
  bool found = false;
  for (const rapidjson::Value& entry : document.GetArray()) {
    if (!entry.IsObject() || LowercaseString(entry, "file") != "resources\\app.asar") continue;
    if (LowercaseString(entry, "alg") != "sha256" || LowercaseString(entry, "value") != expected) return false;
    found = true;
  }
  return found;
}
