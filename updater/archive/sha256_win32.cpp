#include "sha256.h"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

std::uint32_t StatusCode(NTSTATUS status) { return static_cast<std::uint32_t>(status); }

}  // namespace

Sha256Algorithm::Sha256Algorithm() {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  const NTSTATUS status = BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
  if (BCRYPT_SUCCESS(status)) {
    handle_ = algorithm;
  } else {
    error_ = StatusCode(status);
  }
}

Sha256Algorithm::~Sha256Algorithm() {
  if (handle_ != nullptr) BCryptCloseAlgorithmProvider(handle_, 0);
}

Sha256::Sha256(const Sha256Algorithm& algorithm) : error_(algorithm.Error()) {
  if (error_ != 0) return;
  // CNG keeps the hash object itself when given no buffer for it.
  BCRYPT_HASH_HANDLE hash = nullptr;
  const NTSTATUS status = BCryptCreateHash(algorithm.handle_, &hash, nullptr, 0, nullptr, 0, 0);
  if (BCRYPT_SUCCESS(status)) {
    handle_ = hash;
  } else {
    error_ = StatusCode(status);
  }
}

Sha256::~Sha256() {
  if (handle_ != nullptr) BCryptDestroyHash(handle_);
}

Sha256::Sha256(Sha256&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)), error_(other.error_) {}

Sha256& Sha256::operator=(Sha256&& other) noexcept {
  if (this != &other) {
    if (handle_ != nullptr) BCryptDestroyHash(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
    error_ = other.error_;
  }
  return *this;
}

void Sha256::Update(std::span<const std::uint8_t> bytes) {
  if (handle_ == nullptr || error_ != 0) return;
  // BCryptHashData takes a ULONG length, and a span may be longer.
  while (!bytes.empty()) {
    const auto length = static_cast<ULONG>(std::min<std::size_t>(bytes.size(), std::numeric_limits<ULONG>::max()));
    const NTSTATUS status = BCryptHashData(handle_, const_cast<PUCHAR>(bytes.data()), length, 0);
    if (!BCRYPT_SUCCESS(status)) {
      error_ = StatusCode(status);
      return;
    }
    bytes = bytes.subspan(length);
  }
}

std::optional<Sha256Digest> Sha256::Finish() {
  if (handle_ == nullptr || error_ != 0) return std::nullopt;
  Sha256Digest digest{};
  const NTSTATUS status = BCryptFinishHash(handle_, digest.data(), static_cast<ULONG>(digest.size()), 0);
  BCryptDestroyHash(std::exchange(handle_, nullptr));
  if (!BCRYPT_SUCCESS(status)) {
    error_ = StatusCode(status);
    return std::nullopt;
  }
  return digest;
}
