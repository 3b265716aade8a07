#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What a JSON parser reports, event by event; each returns false to stop it.
// One interface for every JSON text the updater reads, so that the program
// holds one instance of the parser.
class JsonEvents {
 public:
  virtual bool StartObject() = 0;
  virtual bool EndObject() = 0;
  virtual bool StartArray() = 0;
  virtual bool EndArray() = 0;
  virtual bool Key(std::string_view name) = 0;
  virtual bool String(std::string_view text) = 0;
  virtual bool Unsigned(std::uint64_t number) = 0;
  virtual bool Bool(bool value) = 0;
  virtual bool OtherScalar() = 0;  // null, a negative or a fractional number

 protected:
  // Never owned through this interface: no virtual destructor to carry.
  JsonEvents() = default;
  ~JsonEvents() = default;
  JsonEvents(const JsonEvents&) = default;
  JsonEvents& operator=(const JsonEvents&) = default;
};

// The parser needs this many NULs after the text. A caller that reserves them
// up front spares a copy of the header.
inline constexpr std::size_t kHeaderJsonTail = 3;

// Parses the JSON text, reporting its events; true when the text is one
// well-formed UTF-8 JSON value and `events` accepted all of it. Nesting
// costs heap, never stack. The text is decoded in place: it is modified.
[[nodiscard]] bool ParseJsonInPlace(std::string& text, JsonEvents& events);
