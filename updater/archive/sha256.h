#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "system_codes.h"
#include "unique_resource.h"

using Sha256Digest = std::array<std::uint8_t, 32>;

// The digest of no bytes: an empty file, or the empty block the archive tool
// writes after full ones, is checked against it without a system hash.
inline constexpr Sha256Digest kSha256OfNothing = {
    0xe3, 0xb0, 0xc4, 0x42, 0x98, 0xfc, 0x1c, 0x14, 0x9a, 0xfb, 0xf4, 0xc8, 0x99, 0x6f, 0xb9, 0x24,
    0x27, 0xae, 0x41, 0xe4, 0x64, 0x9b, 0x93, 0x4c, 0xa4, 0x95, 0x99, 0x1b, 0x78, 0x52, 0xb8, 0x55,
};

// The system's objects behind the hashes, each given back by the platform's
// file: the algorithm's provider and one running hash.
struct Sha256Provider {
  using Value = void*;
  static Value None() noexcept { return nullptr; }
  static void Close(Value provider) noexcept;
};
struct Sha256HashObject {
  using Value = void*;
  static Value None() noexcept { return nullptr; }
  static void Close(Value hash) noexcept;
};

// The system's SHA-256 (CNG on Windows, libcrypto elsewhere), opened once and
// shared by the hashes made from it.
class Sha256Algorithm {
 public:
  Sha256Algorithm();
  // Hashers keep its address: it stays where it was made.
  Sha256Algorithm(const Sha256Algorithm&) = delete;
  Sha256Algorithm& operator=(const Sha256Algorithm&) = delete;

  // kErrorSuccess when it opened, otherwise the system's status code.
  [[nodiscard]] SystemCode Error() const { return error_; }

 private:
  friend class Sha256;
  UniqueResource<Sha256Provider> provider_;
  SystemCode error_ = kErrorSuccess;
};

// One running hash. A failure of the system is kept: Finish then gives
// nullopt, and Error() says why.
class Sha256 {
 public:
  explicit Sha256(const Sha256Algorithm& algorithm);

  void Update(std::span<const std::uint8_t> bytes);
  // The digest of what Update was given; the hash is spent afterwards.
  [[nodiscard]] std::optional<Sha256Digest> Finish();
  [[nodiscard]] SystemCode Error() const { return error_; }

 private:
  UniqueResource<Sha256HashObject> hash_;
  SystemCode error_ = kErrorSuccess;
};
