/*
 * Keeps the text of each output line apart from its writing: failures without details are fixed
 * JSON constants, while the success and raw-response lines are built per call.
 */
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "line_writer.h"

inline constexpr std::string_view kNotRunningLine = R"({"ok":false,"code":"NOT_RUNNING"})";
inline constexpr std::string_view kOfflineLine = R"({"ok":false,"code":"OFFLINE"})";
inline constexpr std::string_view kTicketErrorLine = R"({"ok":false,"code":"TICKET_ERROR"})";
inline constexpr std::string_view kTicketTimeoutLine = R"({"ok":false,"code":"TICKET_TIMEOUT"})";

std::string FormatTicketHex(std::span<const std::uint8_t> bytes);
/* `ticketHex` enters the JSON unescaped, so it must hold no quote, backslash or control character;
   FormatTicketHex yields only hex digits. */
std::string SuccessLine(std::uint64_t steamId, std::string_view ticketHex);
std::string RawResponseLine(const void* address);

void PrintResultLine(LineWriter& output, std::string_view text);
void PrintRawResponseLine(LineWriter& output, const void* address);
