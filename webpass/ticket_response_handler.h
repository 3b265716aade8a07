#pragma once

#include <memory>

#include "line_writer.h"
#include "steam_context.h"
#include "ticket_slot.h"

// The handler for GetTicketForWebApiResponse_t: reports the raw response and
// leaves the ticket, or the failure, in `slot`. Any response counts as the
// answer; its ticket handle is not compared with the request's.
SteamContext::CallbackHandler MakeTicketResponseHandler(std::shared_ptr<TicketSlot> slot, LineWriter& output);
