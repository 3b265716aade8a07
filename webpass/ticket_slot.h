#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

using TicketBytes = std::vector<std::uint8_t>;

struct TicketFailure {
  std::int32_t result;  // the EResult the response carried
};

using TicketAnswer = std::variant<TicketBytes, TicketFailure>;

// Where the ticket-response handler leaves its answer for the run to collect.
class TicketSlot {
 public:
  void Store(TicketAnswer answer);
  [[nodiscard]] std::optional<TicketAnswer> Take();

 private:
  std::mutex mutex_;
  std::optional<TicketAnswer> answer_;
};
