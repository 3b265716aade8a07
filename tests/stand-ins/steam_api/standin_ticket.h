#pragma once

#include <cstddef>
#include <cstdint>

// The bytes the stand-in puts in m_rgubTicket of its `response`-th response
// (from 0). Every response starts 00 0a ff; after that they differ, and the
// bytes past m_cubTicket are not zero, so a test sees which response and how
// much of the buffer was printed.
constexpr std::uint8_t StandInTicketByte(int response, std::size_t index) {
  constexpr std::uint8_t kStart[] = {0x00, 0x0a, 0xff};
  if (index < sizeof kStart) {
    return kStart[index];
  }
  return static_cast<std::uint8_t>((index * 37 + static_cast<std::size_t>(response) * 101 + 1) & 0xffU);
}
