#include "ticket_response_handler.h"

#include <utility>

#include "result_lines.h"
#include "steam_api.h"
#include "steam_record.h"

void TicketResponseHandler::Handle(std::span<const std::uint8_t> record) {
  const auto response = ReadRecord<GetTicketForWebApiResponse_t>(record);
  if (!response) {
    return;
  }
  PrintRawResponseLine(output_, record.data());
  if (response->m_eResult != k_EResultOK) {
    answer_ = TicketFailure{response->m_eResult};
    return;
  }
  // The whole 2560-byte buffer, never cut to m_cubTicket bytes: that is the
  // ticket as the README's contract gives it ("Checking the ticket on the
  // web service"), and services checking it with Steam's user-ticket call
  // accept it so.
  answer_ = TicketBytes(std::begin(response->m_rgubTicket), std::end(response->m_rgubTicket));
}

std::optional<TicketAnswer> TicketResponseHandler::TakeAnswer() { return std::exchange(answer_, std::nullopt); }
