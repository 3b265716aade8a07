#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <type_traits>

// A callback record as the library delivers it: `m_pubParam` and the
// `m_cubParam` bytes it holds. A negative size holds nothing.
inline std::span<const std::uint8_t> DeliveredRecord(const std::uint8_t* data, int size) {
  return {data, size > 0 ? static_cast<std::size_t>(size) : 0};
}

// The record as `Record`, or nothing when it holds fewer bytes than that type:
// reading it whole would run past its end. Copied out, since the library
// promises no alignment.
template <typename Record>
std::optional<Record> ReadRecord(std::span<const std::uint8_t> bytes) {
  static_assert(std::is_trivially_copyable_v<Record>);
  if (bytes.size() < sizeof(Record)) {
    return std::nullopt;
  }
  Record record;
  std::memcpy(&record, bytes.data(), sizeof record);
  return record;
}
