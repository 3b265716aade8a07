// Compares the "STEAM_APPID" parser with a model written as differently as
// possible: digits handled as text, the bound checked by comparing strings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "ticket_config.h"

namespace {

std::optional<std::uint32_t> ModelAppId(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  const std::size_t firstSignificant = text.find_first_not_of('0');
  const std::string_view digits =
      firstSignificant == std::string_view::npos ? std::string_view("0") : text.substr(firstSignificant);
  constexpr std::string_view kLargest = "4294967295";
  if (digits.size() > kLargest.size() || (digits.size() == kLargest.size() && digits > kLargest)) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(std::stoull(std::string(digits)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (ParseAppId(text) != ModelAppId(text)) std::abort();
  return 0;
}
