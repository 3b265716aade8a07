#pragma once

#include <optional>
#include <string>

// The process environment as webpass uses it: names are ASCII, values read
// come back as UTF-8, values set are ASCII.
class Environment {
 public:
  virtual ~Environment() = default;
  // Nothing when the variable is not set, cannot be read or is not valid Unicode.
  virtual std::optional<std::string> Read(const char* name) const = 0;
  [[nodiscard]] virtual bool Set(const char* name, const std::string& value) = 0;
};

// The environment of the running process.
class ProcessEnvironment final : public Environment {
 public:
  std::optional<std::string> Read(const char* name) const override;
  [[nodiscard]] bool Set(const char* name, const std::string& value) override;
};
