/*
 * Computes SHA-256 through Windows CNG. The algorithm opens one provider, and each hash creates
 * its own hash object from that handle. The first failing status is kept as the error, after which
 * updates do nothing and Finish gives no digest.
 */
#include "sha256.h"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <limits>

namespace {

// Keeps the bit pattern of the signed status: -1073741816 becomes 0xC0000008.
SystemCode StatusCode(NTSTATUS status) { return SystemCode{static_cast<std::uint32_t>(status)}; }

}  // namespace

void Sha256Provider::Close(Value provider) noexcept { BCryptCloseAlgorithmProvider(provider, 0); }

void Sha256HashObject::Close(Value hash) noexcept { BCryptDestroyHash(hash); }

Sha256Algorithm::Sha256Algorithm() {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  const NTSTATUS status = BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
  if (BCRYPT_SUCCESS(status)) {
    provider_.Reset(algorithm);
  } else {
    error_ = StatusCode(status);
  }
}

Sha256::Sha256(const Sha256Algorithm& algorithm) : error_(algorithm.Error()) {
  if (error_ != kErrorSuccess) return;
  // CNG keeps the hash object itself when given no buffer for it.
  BCRYPT_HASH_HANDLE hash = nullptr;
  // No secret is passed, so this is a plain hash and not an HMAC.
  const NTSTATUS status = BCryptCreateHash(algorithm.provider_.Get(), &hash, nullptr, 0, nullptr, 0, 0);
  if (BCRYPT_SUCCESS(status)) {
    hash_.Reset(hash);
  } else {
    error_ = StatusCode(status);
  }
}

void Sha256::Update(std::span<const std::uint8_t> bytes) {
  if (!hash_ || error_ != kErrorSuccess) return;
  // BCryptHashData takes a ULONG length, and a span may be longer.
  while (!bytes.empty()) {
    // A span of 5 GiB goes in as 4294967295 bytes and then 1073741825.
    const auto length = static_cast<ULONG>(std::min<std::size_t>(bytes.size(), std::numeric_limits<ULONG>::max()));
    // CNG's parameter is not const, but the call only reads the bytes.
    const NTSTATUS status = BCryptHashData(hash_.Get(), const_cast<PUCHAR>(bytes.data()), length, 0);
    if (!BCRYPT_SUCCESS(status)) {
      error_ = StatusCode(status);
      return;
    }
    bytes = bytes.subspan(length);
  }
}

std::optional<Sha256Digest> Sha256::Finish() {
  if (!hash_ || error_ != kErrorSuccess) return std::nullopt;
  Sha256Digest digest{};
  const NTSTATUS status = BCryptFinishHash(hash_.Get(), digest.data(), static_cast<ULONG>(digest.size()), 0);
  // The object was not created as reusable, so it is destroyed once finished, whatever the status.
  hash_.Reset();
  if (!BCRYPT_SUCCESS(status)) {
    error_ = StatusCode(status);
    return std::nullopt;
  }
  return digest;
}
