/*
 * Holds at most one answer under a mutex: Store replaces an uncollected one, Take empties it.
 */
#include "ticket_slot.h"

#include <utility>

void TicketSlot::Store(TicketAnswer answer) {
  const std::lock_guard lock(mutex_);
  answer_ = std::move(answer);
}

std::optional<TicketAnswer> TicketSlot::Take() {
  const std::lock_guard lock(mutex_);
  return std::exchange(answer_, std::nullopt);
}
