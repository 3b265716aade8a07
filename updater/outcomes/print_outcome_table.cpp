// Prints the outcome table as JSON, for package/outcomes.json (tools/outcome-table).
#include <cstdio>

#include "outcome_json.h"

int main() {
  const std::string json = OutcomeTableJson();
  return std::fwrite(json.data(), 1, json.size(), stdout) == json.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
