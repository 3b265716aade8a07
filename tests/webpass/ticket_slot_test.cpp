/*
 * Checks that a ticket slot starts empty, holds one answer at a time and is emptied by taking it.
 */
#include "ticket_slot.h"

#include <gtest/gtest.h>

namespace {

TEST(TicketSlotTest, StartsEmpty) {
  TicketSlot slot;
  EXPECT_FALSE(slot.Take().has_value());
}

TEST(TicketSlotTest, TakeReturnsTheContentAndEmptiesTheSlot) {
  TicketSlot slot;
  slot.Store(TicketBytes{1, 2, 3});
  const auto answer = slot.Take();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(std::get<TicketBytes>(*answer), (TicketBytes{1, 2, 3}));
  // A second take finds nothing, so one answer is not handed out twice.
  EXPECT_FALSE(slot.Take().has_value());
}

TEST(TicketSlotTest, LaterStoreReplacesEarlierOne) {
  TicketSlot slot;
  slot.Store(TicketBytes{1});
  slot.Store(TicketFailure{2});
  auto answer = slot.Take();
  ASSERT_TRUE(answer.has_value());
  ASSERT_TRUE(std::holds_alternative<TicketFailure>(*answer));
  EXPECT_EQ(std::get<TicketFailure>(*answer).result, 2);

  // The other way round, in the slot just emptied: a stored failure gives way to a later ticket.
  slot.Store(TicketFailure{0});
  slot.Store(TicketBytes{9, 9});
  answer = slot.Take();
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(std::get<TicketBytes>(*answer), (TicketBytes{9, 9}));
}

}  // namespace
