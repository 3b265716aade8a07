#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

using Sha256Digest = std::array<std::uint8_t, 32>;

// The system's SHA-256 (CNG on Windows, libcrypto elsewhere), opened once and
// shared by the hashes made from it.
class Sha256Algorithm {
 public:
  Sha256Algorithm();
  ~Sha256Algorithm();
  Sha256Algorithm(const Sha256Algorithm&) = delete;
  Sha256Algorithm& operator=(const Sha256Algorithm&) = delete;

  // 0 when it opened, otherwise the system's status code.
  [[nodiscard]] std::uint32_t Error() const { return error_; }

 private:
  friend class Sha256;
  void* handle_ = nullptr;
  std::uint32_t error_ = 0;
};

// One running hash. A failure of the system is kept: Finish then gives
// nullopt, and Error() says why.
class Sha256 {
 public:
  explicit Sha256(const Sha256Algorithm& algorithm);
  ~Sha256();
  Sha256(Sha256&& other) noexcept;
  Sha256& operator=(Sha256&& other) noexcept;
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Update(std::span<const std::uint8_t> bytes);
  // The digest of what Update was given; the hash is spent afterwards.
  [[nodiscard]] std::optional<Sha256Digest> Finish();
  [[nodiscard]] std::uint32_t Error() const { return error_; }

 private:
  void* handle_ = nullptr;
  std::uint32_t error_ = 0;
};
