#include "variable_query.h"

std::optional<std::wstring> QueryWholeVariable(const VariableQuery& query) {
  std::wstring value(64, L'\0');
  for (;;) {
    const VariableQueryResult result = query(value);
    if (result.length == 0) {
      // An empty value also gives 0, but leaves the last error alone.
      if (result.error == kErrorSuccess) {
        return std::wstring();
      }
      return std::nullopt;
    }
    if (result.length < value.size()) {
      value.resize(result.length);
      return value;
    }
    // Too small: `length` is the size needed, terminator included. The value
    // can change between the calls, hence the loop.
    value.resize(result.length);
  }
}
