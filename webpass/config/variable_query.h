#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "system_codes.h"

// What one call of GetEnvironmentVariableW reported: its return value, and
// the last error after it (meaningful only when the value is 0).
struct VariableQueryResult {
  std::uint32_t length;
  SystemCode error;
};

// One call of GetEnvironmentVariableW for a fixed name, into `buffer`, with
// the last error cleared before it.
using VariableQuery = std::function<VariableQueryResult(std::span<wchar_t> buffer)>;

// The whole value, asking again with a larger buffer as often as the query
// says it is too small. Nothing when the query fails for any reason, "not
// found" among them: a value that cannot be read counts as absent.
std::optional<std::wstring> QueryWholeVariable(const VariableQuery& query);
