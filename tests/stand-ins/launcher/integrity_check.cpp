#include "integrity_check.h"

#include <windows.h>

#include <bcrypt.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "module_folder.h"

namespace {

// The wire as Electron carries it: the sentinel, version 1, nine fuses, all
// off as built. @electron/fuses flips the bytes in the file after the build,
// and the program reads them as loaded: volatile, so that no read is folded
// into the value compiled in, and the read keeps the array in the program.
const volatile unsigned char kFuseWire[] =
    "dL7pKGdnNz796PbbjQWNKmHXBZaB9tsX"  // the sentinel
    "\x01\x09"                          // version 1, nine fuses
    "000000000";
constexpr std::size_t kSentinelLength = 32;
constexpr std::size_t kAsarIntegrityFuse = 4;

bool FuseOn() { return kFuseWire[kSentinelLength + 2 + kAsarIntegrityFuse] == '1'; }

void Report(const std::wstring& verdictFile, const char* verdict) {
  if (!verdictFile.empty()) std::ofstream(std::filesystem::path(verdictFile), std::ios::app) << verdict << '\n';
}

// The record as the launcher's own resource, looked up as Electron names it.
std::optional<std::string> IntegrityRecord() {
  HRSRC const resource = FindResourceW(nullptr, L"ElectronAsar", L"Integrity");
  if (resource == nullptr) return std::nullopt;
  HGLOBAL const loaded = LoadResource(nullptr, resource);
  const void* const data = loaded == nullptr ? nullptr : LockResource(loaded);
  if (data == nullptr) return std::nullopt;
  return std::string(static_cast<const char*>(data), SizeofResource(nullptr, resource));
}

std::string Lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return text;
}

// The lowercased hex SHA-256 of the archive's header string, as Electron hashes it.
std::optional<std::string> HeaderHash(const std::filesystem::path& archive) {
  std::ifstream file(archive, std::ios::binary);
  std::array<unsigned char, 16> prefix{};
  if (!file.read(reinterpret_cast<char*>(prefix.data()), prefix.size())) return std::nullopt;
  const std::uint32_t length = std::uint32_t{prefix[12]} | std::uint32_t{prefix[13]} << 8 |
                               std::uint32_t{prefix[14]} << 16 | std::uint32_t{prefix[15]} << 24;
  std::vector<unsigned char> header(length);
  if (!file.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(length))) return std::nullopt;
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
    return std::nullopt;
  }
  std::array<unsigned char, 32> digest{};
  const bool hashed = BCRYPT_SUCCESS(
      BCryptHash(algorithm, nullptr, 0, header.data(), length, digest.data(), static_cast<ULONG>(digest.size())));
  BCryptCloseAlgorithmProvider(algorithm, 0);
  if (!hashed) return std::nullopt;
  std::string hex;
  for (const unsigned char byte : digest) {
    hex += "0123456789abcdef"[byte >> 4];
    hex += "0123456789abcdef"[byte & 15];
  }
  return hex;
}

// Chromium's JSON reader, which Electron reads the record with, counts every
// list and object (the outermost is 1) and refuses depth 200.
bool NestedTooDeep(const std::string& json) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (inString) {
      if (c == '\\') ++i;
      inString = c != '"';
    } else if (c == '"') {
      inString = true;
    } else if ((c == '[' || c == '{') && ++depth >= 200) {
      return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// The first entry listed for the archive decides, lowercased.
bool ArchiveMatchesRecord() {
  const auto record = IntegrityRecord();
  if (!record || NestedTooDeep(*record)) return false;
  rapidjson::Document list;
  if (list.Parse(record->data(), record->size()).HasParseError() || !list.IsArray()) return false;
  for (const rapidjson::Value& entry : list.GetArray()) {
    if (!entry.IsObject() || !entry.HasMember("file") || !entry.HasMember("alg") || !entry.HasMember("value") ||
        !entry["file"].IsString() || !entry["alg"].IsString() || !entry["value"].IsString()) {
      continue;
    }
    if (Lowercase(entry["file"].GetString()) != "resources\\app.asar") continue;
    const auto hash = HeaderHash(std::filesystem::path(ModuleFolder()) / L"resources" / L"app.asar");
    return Lowercase(entry["alg"].GetString()) == "sha256" && hash && Lowercase(entry["value"].GetString()) == *hash;
  }
  return false;
}

}  // namespace

bool PassesAsarIntegrityCheck(const std::wstring& verdictFile) {
  if (!FuseOn()) {
    Report(verdictFile, "integrity not checked");
    return true;
  }
  const bool passed = ArchiveMatchesRecord();
  Report(verdictFile, passed ? "integrity passed" : "integrity failed");
  return passed;
}
