#include "outcome_json.h"

#include "outcome_table.h"
#include "utf8_text.h"

std::string JsonString(std::string_view utf8) {
  std::string json = "\"";
  for (const char character : utf8) {
    if (character == '"' || character == '\\') {
      json += '\\';
      json += character;
    } else if (const auto byte = static_cast<unsigned char>(character); byte < 0x20) {
      constexpr char kHexDigits[] = "0123456789abcdef";
      json += "\\u00";
      json += kHexDigits[byte >> 4];
      json += kHexDigits[byte & 0xF];
    } else {
      json += character;
    }
  }
  return json + '"';
}

namespace {

std::string NameOrNull(const char* name) { return name ? JsonString(name) : "null"; }

std::string LineJson(const LogLineText& line) {
  if (!line.before) return "null";
  std::string text = line.before;
  if (line.detail) text += std::string("<") + line.detail + ">";
  return JsonString(text + line.after);
}

std::string BoxJson(const wchar_t* box) { return box ? JsonString(Utf8Of(std::wstring_view(box))) : "null"; }

std::string RowJson(const OutcomeRow& row) {
  return "{\"name\": " + NameOrNull(row.packageName) + ", \"line\": " + LineJson(row.lastLine) +
         ", \"detail\": " + NameOrNull(row.lastLine.detail) + ", \"box\": " + BoxJson(row.box) +
         ", \"exit\": " + std::to_string(row.exitStatus) + "}";
}

std::string PackageLineJson(const PackageLine& line) {
  return JsonString(line.key) + ": {\"line\": " + LineJson(line.text) +
         ", \"detail\": " + NameOrNull(line.text.detail) + ", \"outcome\": " + NameOrNull(line.packageOutcome) + "}";
}

// Items one a line, indented, with a comma after each but the last.
template <typename Item, typename Writer>
std::string Items(std::span<const Item> items, Writer write) {
  std::string json;
  for (std::size_t index = 0; index < items.size(); ++index) {
    json += "    " + write(items[index]) + (index + 1 < items.size() ? ",\n" : "\n");
  }
  return json;
}

}  // namespace

std::string OutcomeTableJson() {
  return "{\n  \"outcomes\": [\n" + Items(OutcomeRows(), RowJson) + "  ],\n  \"lines\": {\n" +
         Items(PackageLines(), PackageLineJson) + "  }\n}\n";
}
