/*
 * Checks the response handler as a callable that takes a record's address and leaves its answer in
 * a shared ticket slot. Deliver makes a handler, calls it once and takes the answer from the slot,
 * while the diagnostic text gathers in sink_.
 */
#include "ticket_response_handler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "collecting_sink.h"
#include "result_lines.h"

namespace {

class TicketResponseHandlerTest : public ::testing::Test {
 protected:
  GetTicketForWebApiResponse_t Response(EResult result, int ticketLength) {
    GetTicketForWebApiResponse_t response{};
    response.m_hAuthTicket = 99;  // matches no request: taken all the same
    response.m_eResult = result;
    response.m_cubTicket = ticketLength;
    for (std::size_t i = 0; i < sizeof response.m_rgubTicket; ++i) {
      response.m_rgubTicket[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    return response;
  }

  std::optional<TicketAnswer> Deliver(const GetTicketForWebApiResponse_t& response) {
    // Each delivery gets a new handler; the fixture holds the slot as well, so the answer can be
    // read after the call.
    const auto handler = MakeTicketResponseHandler(slot_, output_);
    handler(&response);
    return slot_->Take();
  }

  CollectingSink sink_;
  LineWriter output_{sink_};
  std::shared_ptr<TicketSlot> slot_ = std::make_shared<TicketSlot>();
};

TEST_F(TicketResponseHandlerTest, SuccessKeepsAllOfTheTicketBuffer) {
  const auto response = Response(k_EResultOK, 240);
  const auto answer = Deliver(response);
  ASSERT_TRUE(answer.has_value());
  ASSERT_TRUE(std::holds_alternative<TicketBytes>(*answer));
  EXPECT_EQ(std::get<TicketBytes>(*answer),
            TicketBytes(std::begin(response.m_rgubTicket), std::end(response.m_rgubTicket)));
}

TEST_F(TicketResponseHandlerTest, WritesTheRecordAddressFirst) {
  const auto response = Response(k_EResultOK, 240);
  Deliver(response);
  // The expected line is built from this record's address, so handing the handler a copy would
  // fail here, as would any further output.
  EXPECT_EQ(sink_.text, RawResponseLine(&response) + "\n");
}

class TicketResponseFailureTest : public TicketResponseHandlerTest, public ::testing::WithParamInterface<EResult> {};

TEST_P(TicketResponseFailureTest, AnyResultButOkIsAFailure) {
  const auto answer = Deliver(Response(GetParam(), 240));
  ASSERT_TRUE(answer.has_value());
  ASSERT_TRUE(std::holds_alternative<TicketFailure>(*answer));
  EXPECT_EQ(std::get<TicketFailure>(*answer).result, GetParam());
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the address open.
  EXPECT_EQ(sink_.text.rfind("From raw: 0x", 0), 0U) << sink_.text;
}

INSTANTIATE_TEST_SUITE_P(Results, TicketResponseFailureTest, ::testing::Values(2, 0, -3));

}  // namespace
