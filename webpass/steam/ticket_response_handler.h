#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "line_writer.h"

using TicketBytes = std::vector<std::uint8_t>;

struct TicketFailure {
  std::int32_t result;  // the EResult the response carried
};

using TicketAnswer = std::variant<TicketBytes, TicketFailure>;

// Takes the GetTicketForWebApiResponse_t records the library delivers and
// keeps the answer until the run collects it. Any response counts as the
// answer, a later one replacing an earlier one; its ticket handle is not
// compared with the request's.
class TicketResponseHandler {
 public:
  explicit TicketResponseHandler(LineWriter& output) : output_(output) {}
  TicketResponseHandler(const TicketResponseHandler&) = delete;
  TicketResponseHandler& operator=(const TicketResponseHandler&) = delete;

  // Reports the raw response and keeps the ticket or the failure. A record
  // too short to be a response is dropped without a word.
  void Handle(std::span<const std::uint8_t> record);
  [[nodiscard]] std::optional<TicketAnswer> TakeAnswer();

 private:
  LineWriter& output_;
  std::optional<TicketAnswer> answer_;
};
