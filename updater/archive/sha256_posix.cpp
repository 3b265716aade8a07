/*
 * Computes SHA-256 through libcrypto's EVP interface. The algorithm holds the digest's
 * description, and each hash runs in its own context started from it. The first failure sticks:
 * later updates do nothing and Finish gives no digest.
 */
#include "sha256.h"

#include <openssl/evp.h>

#include <utility>

namespace {

constexpr SystemCode kLibcryptoFailed{1};

EVP_MD_CTX* Context(void* handle) { return static_cast<EVP_MD_CTX*>(handle); }

}  // namespace

// libcrypto's digest is a static object: nothing to give back.
void Sha256Provider::Close(Value /*provider*/) noexcept {}

void Sha256HashObject::Close(Value hash) noexcept { EVP_MD_CTX_free(Context(hash)); }

// The provider slot is a plain void*, hence the const_cast; the constructor of Sha256 casts the
// pointer back to const.
Sha256Algorithm::Sha256Algorithm() : provider_(const_cast<EVP_MD*>(EVP_sha256())) {
  if (!provider_) error_ = kLibcryptoFailed;
}

Sha256::Sha256(const Sha256Algorithm& algorithm) : error_(algorithm.Error()) {
  if (error_ != kErrorSuccess) return;
  // Kept local until the digest has started, so hash_ never holds an unstarted context and a
  // failure frees it on return.
  UniqueResource<Sha256HashObject> context(EVP_MD_CTX_new());
  if (!context ||
      EVP_DigestInit_ex(Context(context.Get()), static_cast<const EVP_MD*>(algorithm.provider_.Get()), nullptr) != 1) {
    error_ = kLibcryptoFailed;
    return;
  }
  hash_ = std::move(context);
}

void Sha256::Update(std::span<const std::uint8_t> bytes) {
  if (!hash_ || error_ != kErrorSuccess) return;
  if (EVP_DigestUpdate(Context(hash_.Get()), bytes.data(), bytes.size()) != 1) error_ = kLibcryptoFailed;
}

std::optional<Sha256Digest> Sha256::Finish() {
  if (!hash_ || error_ != kErrorSuccess) return std::nullopt;
  Sha256Digest digest{};
  unsigned int length = 0;
  const bool finished = EVP_DigestFinal_ex(Context(hash_.Get()), digest.data(), &length) == 1;
  // Frees the context whether or not finishing succeeded; a second Finish then gives nullopt.
  hash_.Reset();
  if (!finished || length != digest.size()) {
    error_ = kLibcryptoFailed;
    return std::nullopt;
  }
  return digest;
}
