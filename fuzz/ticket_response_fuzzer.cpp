// Hands the ticket-response handler records of any size and content, in a
// heap block of exactly that size: a read past the record's end stops the
// fuzzer. A record shorter than a response must leave nothing; any other must
// leave the ticket buffer or the failure it carries, behind one diagnostic line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <variant>

#include "collecting_sink.h"
#include "line_writer.h"
#include "steam_api.h"
#include "ticket_response_handler.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto record = std::make_unique<std::uint8_t[]>(size);
  if (size != 0) std::memcpy(record.get(), data, size);
  CollectingSink sink;
  LineWriter output(sink);
  TicketResponseHandler handler(output);
  handler.Handle({record.get(), size});
  const auto answer = handler.TakeAnswer();

  if (size < sizeof(GetTicketForWebApiResponse_t)) {
    Check(!answer.has_value() && sink.text.empty());
    return 0;
  }
  Check(answer.has_value() && sink.text.starts_with("From raw: 0x") && sink.text.ends_with("\n"));
  GetTicketForWebApiResponse_t response;
  std::memcpy(&response, data, sizeof response);
  if (response.m_eResult == k_EResultOK) {
    const auto* ticket = std::get_if<TicketBytes>(&*answer);
    Check(ticket != nullptr && ticket->size() == GetTicketForWebApiResponse_t::k_nTicketSize &&
          std::memcmp(ticket->data(), response.m_rgubTicket, ticket->size()) == 0);
  } else {
    const auto* failure = std::get_if<TicketFailure>(&*answer);
    Check(failure != nullptr && failure->result == response.m_eResult);
  }
  return 0;
}
