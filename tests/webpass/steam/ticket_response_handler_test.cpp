/*
 * Feeds raw response records, as byte spans, to a handler and checks both of its effects: the
 * answer it holds until taken and the diagnostic line it writes to a collecting sink. Deliver
 * joins the two steps, Handle and then TakeAnswer, on the fixture's one handler. Parameterised
 * suites cover results other than OK and records cut short.
 */
#include "ticket_response_handler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "collecting_sink.h"
#include "result_lines.h"
#include "steam_api.h"

namespace {

class TicketResponseHandlerTest : public ::testing::Test {
 protected:
  // The pattern fills the whole buffer whatever ticketLength says, so a test can see whether the
  // length cuts the ticket. Values wrap at 256: byte 36 is 255, byte 37 is 6.
  static GetTicketForWebApiResponse_t Response(EResult result, int ticketLength) {
    GetTicketForWebApiResponse_t response{};
    response.m_hAuthTicket = 99;  // matches no request: taken all the same
    response.m_eResult = result;
    response.m_cubTicket = ticketLength;
    for (std::size_t i = 0; i < sizeof response.m_rgubTicket; ++i) {
      response.m_rgubTicket[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    return response;
  }

  // A view and not a copy: the record must stay alive while the span is used, and the handler sees
  // the record's own address.
  static std::span<const std::uint8_t> Bytes(const GetTicketForWebApiResponse_t& response) {
    return {reinterpret_cast<const std::uint8_t*>(&response), sizeof response};
  }

  std::optional<TicketAnswer> Deliver(const GetTicketForWebApiResponse_t& response) {
    handler_.Handle(Bytes(response));
    return handler_.TakeAnswer();
  }

  // The order matters: output_ is built on sink_, and handler_ on output_.
  CollectingSink sink_;
  LineWriter output_{sink_};
  TicketResponseHandler handler_{output_};
};

TEST_F(TicketResponseHandlerTest, SuccessKeepsAllOfTheTicketBufferUntilTaken) {
  const auto response = Response(k_EResultOK, 240);
  EXPECT_FALSE(handler_.TakeAnswer().has_value());
  const auto answer = Deliver(response);
  ASSERT_TRUE(answer.has_value());
  ASSERT_TRUE(std::holds_alternative<TicketBytes>(*answer));
  // The expected bytes run to the end of the buffer, not to the reported length of 240.
  EXPECT_EQ(std::get<TicketBytes>(*answer),
            TicketBytes(std::begin(response.m_rgubTicket), std::end(response.m_rgubTicket)));
  EXPECT_FALSE(handler_.TakeAnswer().has_value()) << "taking leaves nothing behind";
}

TEST_F(TicketResponseHandlerTest, WritesTheRecordAddressFirst) {
  const auto response = Response(k_EResultOK, 240);
  Deliver(response);
  EXPECT_EQ(sink_.text, RawResponseLine(&response) + "\n");
}

TEST_F(TicketResponseHandlerTest, LaterResponseReplacesAnEarlierOne) {
  handler_.Handle(Bytes(Response(k_EResultOK, 240)));
  const auto answer = Deliver(Response(2, 0));
  ASSERT_TRUE(answer.has_value());
  ASSERT_TRUE(std::holds_alternative<TicketFailure>(*answer));
  EXPECT_EQ(std::get<TicketFailure>(*answer).result, 2);
}

class TicketResponseFailureTest : public TicketResponseHandlerTest, public ::testing::WithParamInterface<EResult> {};

TEST_P(TicketResponseFailureTest, AnyResultButOkIsAFailure) {
  // The length stays at 240, as in the success test, so only the result can make this a failure.
  const auto answer = Deliver(Response(GetParam(), 240));
  ASSERT_TRUE(answer.has_value());
  ASSERT_TRUE(std::holds_alternative<TicketFailure>(*answer));
  EXPECT_EQ(std::get<TicketFailure>(*answer).result, GetParam());
  EXPECT_EQ(sink_.text.rfind("From raw: 0x", 0), 0U) << sink_.text;
}

INSTANTIATE_TEST_SUITE_P(Results, TicketResponseFailureTest, ::testing::Values(2, 0, -3));

class ShortRecordTest : public TicketResponseHandlerTest, public ::testing::WithParamInterface<std::size_t> {};

// The record lies in a heap block of exactly its size, so under
// AddressSanitizer a read of one byte more stops the test.
TEST_P(ShortRecordTest, IsDroppedUnread) {
  const std::size_t size = GetParam();
  const auto block = std::make_unique<std::uint8_t[]>(size);
  const auto whole = Response(k_EResultOK, 240);
  std::memcpy(block.get(), &whole, size);
  handler_.Handle({block.get(), size});
  EXPECT_FALSE(handler_.TakeAnswer().has_value());
  EXPECT_EQ(sink_.text, "") << "a dropped record gets no diagnostic line";
}

// From an empty record up to one that lacks a single byte, the closest a short record comes to a
// whole one.
INSTANTIATE_TEST_SUITE_P(Sizes, ShortRecordTest, ::testing::Values(0U, 12U, sizeof(GetTicketForWebApiResponse_t) - 1));

}  // namespace
