#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "environment.h"

// An environment of the test's own: reads from `variables`, records every
// attempt to set one, and refuses the names in `refused`.
class FakeEnvironment final : public Environment {
 public:
  std::optional<std::string> Read(const char* name) const override {
    const auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  }

  [[nodiscard]] bool Set(const char* name, const std::string& value) override {
    setAttempts.emplace_back(name);
    if (refused.contains(name)) return false;
    variables[name] = value;
    return true;
  }

  std::map<std::string, std::string> variables;
  std::set<std::string> refused;
  std::vector<std::string> setAttempts;
};
