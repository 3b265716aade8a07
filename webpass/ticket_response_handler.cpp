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
    // The whole buffer, not just m_cubTicket bytes: the web service expects it so.
    slot->Store(TicketBytes(std::begin(response.m_rgubTicket), std::end(response.m_rgubTicket)));
  };
}
