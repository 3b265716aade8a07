#include "asar_header_json.h"

#include <rapidjson/reader.h>

#include <string>

namespace {

// Forwards RapidJSON's events; numbers that fit no size arrive as OtherScalar.
class ForwardEvents {
 public:
  explicit ForwardEvents(JsonEvents& walk) : walk_(walk) {}

  bool Null() { return walk_.OtherScalar(); }
  bool Bool(bool value) { return walk_.Bool(value); }
  bool Int(int number) {
    return number >= 0 ? walk_.Unsigned(static_cast<std::uint64_t>(number)) : walk_.OtherScalar();
  }
  bool Uint(unsigned number) { return walk_.Unsigned(number); }
  bool Int64(std::int64_t number) {
    return number >= 0 ? walk_.Unsigned(static_cast<std::uint64_t>(number)) : walk_.OtherScalar();
  }
  bool Uint64(std::uint64_t number) { return walk_.Unsigned(number); }
  bool Double(double) { return walk_.OtherScalar(); }
  bool RawNumber(const char*, rapidjson::SizeType, bool) { return walk_.OtherScalar(); }
  bool String(const char* text, rapidjson::SizeType length, bool) { return walk_.String({text, length}); }
  bool StartObject() { return walk_.StartObject(); }
  bool Key(const char* text, rapidjson::SizeType length, bool) { return walk_.Key({text, length}); }
  bool EndObject(rapidjson::SizeType) { return walk_.EndObject(); }
  bool StartArray() { return walk_.StartArray(); }
  bool EndArray(rapidjson::SizeType) { return walk_.EndArray(); }

 private:
  JsonEvents& walk_;
};

}  // namespace

bool ParseJsonInPlace(std::string& text, JsonEvents& events) {
  // In-place parsing ends at the first NUL, which no JSON text holds.
  if (text.find('\0') != std::string::npos) return false;
  // RapidJSON 1.1 checks a multi-byte UTF-8 sequence before it looks for the
  // end of the text: a lead byte at the very end makes it read up to three
  // bytes past the terminating NUL, which must still be ours.
  text.append(kHeaderJsonTail, '\0');
  // Iterative: the nesting depth costs heap in the parser, never stack.
  constexpr unsigned kFlags =
      rapidjson::kParseIterativeFlag | rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag;
  rapidjson::InsituStringStream stream(text.data());
  rapidjson::Reader reader;
  ForwardEvents forward(events);
  return !reader.Parse<kFlags>(stream, forward).IsError();
}
