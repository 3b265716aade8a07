#include "sha256.h"

#include <openssl/evp.h>

#include <utility>

namespace {

constexpr std::uint32_t kLibcryptoFailed = 1;

}  // namespace

// libcrypto's digest is a static object: nothing to open or close.
Sha256Algorithm::Sha256Algorithm() : handle_(const_cast<EVP_MD*>(EVP_sha256())) {
  if (handle_ == nullptr) error_ = kLibcryptoFailed;
}
Sha256Algorithm::~Sha256Algorithm() = default;

namespace {

EVP_MD_CTX* Context(void* handle) { return static_cast<EVP_MD_CTX*>(handle); }

}  // namespace

Sha256::Sha256(const Sha256Algorithm& algorithm) : error_(algorithm.Error()) {
  if (error_ != 0) return;
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  if (context == nullptr || EVP_DigestInit_ex(context, static_cast<const EVP_MD*>(algorithm.handle_), nullptr) != 1) {
    EVP_MD_CTX_free(context);
    error_ = kLibcryptoFailed;
    return;
  }
  handle_ = context;
}

Sha256::~Sha256() { EVP_MD_CTX_free(Context(handle_)); }

Sha256::Sha256(Sha256&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)), error_(other.error_) {}

Sha256& Sha256::operator=(Sha256&& other) noexcept {
  if (this != &other) {
    EVP_MD_CTX_free(Context(handle_));
    handle_ = std::exchange(other.handle_, nullptr);
    error_ = other.error_;
  }
  return *this;
}

void Sha256::Update(std::span<const std::uint8_t> bytes) {
  if (handle_ == nullptr || error_ != 0) return;
  if (EVP_DigestUpdate(Context(handle_), bytes.data(), bytes.size()) != 1) error_ = kLibcryptoFailed;
}

std::optional<Sha256Digest> Sha256::Finish() {
  if (handle_ == nullptr || error_ != 0) return std::nullopt;
  Sha256Digest digest{};
  unsigned int length = 0;
  const bool finished = EVP_DigestFinal_ex(Context(handle_), digest.data(), &length) == 1;
  EVP_MD_CTX_free(Context(std::exchange(handle_, nullptr)));
  if (!finished || length != digest.size()) {
    error_ = kLibcryptoFailed;
    return std::nullopt;
  }
  return digest;
}
