/*
 * Pins the exact text of the ticket hex, the success line and the raw response line, using
 * literals for edge values and an independently built string where a literal would be unwieldy.
 */
#include "result_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "hex_text.h"

namespace {

TEST(FormatTicketHexTest, TwoLowercaseDigitsPerByteInOrder) {
  EXPECT_EQ(FormatTicketHex(std::vector<std::uint8_t>{0x00, 0x0a, 0xff}), "000aff");
  EXPECT_EQ(FormatTicketHex({}), "");

  std::vector<std::uint8_t> everyByte;
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never end the loop.
  for (int value = 0; value < 256; ++value) everyByte.push_back(static_cast<std::uint8_t>(value));
  EXPECT_EQ(FormatTicketHex(everyByte),
            HexOf(std::string_view(reinterpret_cast<const char*>(everyByte.data()), everyByte.size())));
}

TEST(FormatTicketHexTest, ZeroTicketIsAllZeroDigits) {
  EXPECT_EQ(FormatTicketHex(std::vector<std::uint8_t>(2560, 0)), std::string(5120, '0'));
}

TEST(SuccessLineTest, SteamIdIsAnUnsignedDecimalString) {
  EXPECT_EQ(SuccessLine(76561197960287930ULL, "000aff"),
            R"({"ok":true,"steam_id":"76561197960287930","ticket":"000aff"})");
  // The largest 64-bit value: handled as signed, it would print as -1.
  EXPECT_EQ(SuccessLine(18446744073709551615ULL, "00"),
            R"({"ok":true,"steam_id":"18446744073709551615","ticket":"00"})");
  EXPECT_EQ(SuccessLine(0, ""), R"({"ok":true,"steam_id":"0","ticket":""})");
}

TEST(RawResponseLineTest, AddressInLowercaseHexWithoutLeadingZeros) {
  const std::uintptr_t addresses[] = {0x1, 0xabc0, 0x7ffe12345678};
  for (const std::uintptr_t address : addresses) {
    char expected[64];
    // The cast matches %llx whatever the width of std::uintptr_t.
    std::snprintf(expected, sizeof expected, "From raw: 0x%llx", static_cast<unsigned long long>(address));
    EXPECT_EQ(RawResponseLine(reinterpret_cast<const void*>(address)), expected);
  }
  // Dropping leading zeros must still leave one digit for null.
  EXPECT_EQ(RawResponseLine(nullptr), "From raw: 0x0");
}

}  // namespace
