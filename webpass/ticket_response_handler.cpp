#include "ticket_response_handler.h"

#include <cstring>
#include <utility>

#include "result_lines.h"

SteamContext::CallbackHandler MakeTicketResponseHandler(std::shared_ptr<TicketSlot> slot, LineWriter& output) {
  return [slot = std::move(slot), &output](const void* record) {
    PrintRawResponseLine(output, record);
    GetTicketForWebApiResponse_t response;
    std::memcpy(&response, record, sizeof response);
    if (response.m_eResult != k_EResultOK) {
      slot->Store(TicketFailure{response.m_eResult});
      return;
    }
    // The whole 2560-byte buffer, never cut to m_cubTicket bytes: that is the
    // ticket as the README's contract gives it ("Checking the ticket on the
    // web service"), and services checking it with Steam's user-ticket call
    // accept it so.
    slot->Store(TicketBytes(std::begin(response.m_rgubTicket), std::end(response.m_rgubTicket)));
  };
}
