#include "integrity_record.h"

#include <string>

#include "asar_entry_walk.h"
#include "asar_header_json.h"

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `text` lowercased is `lower`.
bool IsLowercased(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (Lower(text[i]) != lower[i]) return false;
  }
  return true;
}

// `text` is the digest in hex, of either case.
bool IsHexOf(std::string_view text, const HeaderSha256& digest) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  if (text.size() != 2 * digest.size()) return false;
  for (std::size_t i = 0; i < digest.size(); ++i) {
    if (Lower(text[2 * i]) != kDigits[digest[i] >> 4] || Lower(text[2 * i + 1]) != kDigits[digest[i] & 15]) {
      return false;
    }
  }
  return true;
}

// Reads the list's objects, noting of each whether its "file", "alg" and
// "value" strings, lowercased, name the archive, SHA-256 and the header's
// hash; anything nested deeper is passed over, down to the depth Electron's
// JSON reader refuses, as for the archive's header.
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor): final, never owned through its base
class RecordEvents final : public JsonEvents {
 public:
  explicit RecordEvents(const HeaderSha256& headerSha256) : headerSha256_(headerSha256) {}

  bool StartArray() override {
    if (depth_ == 0) rootIsList_ = true;
    return Open();
  }
  bool EndArray() override { return Close(); }
  bool StartObject() override {
    if (depth_ == 1) entry_ = {};
    return Open();
  }
  bool EndObject() override {
    if (depth_ == 2 && rootIsList_ && entry_.isArchive) {
      found_ = true;
      refused_ = refused_ || !entry_.isSha256 || !entry_.isHeaderHash;
    }
    return Close();
  }
  bool Key(std::string_view name) override {
    field_ = depth_ != 2       ? Field::Other
             : name == "file"  ? Field::File
             : name == "alg"   ? Field::Alg
             : name == "value" ? Field::Value
                               : Field::Other;
    return true;
  }
  bool String(std::string_view text) override {
    if (field_ == Field::File) entry_.isArchive = IsLowercased(text, "resources\\app.asar");
    if (field_ == Field::Alg) entry_.isSha256 = IsLowercased(text, "sha256");
    if (field_ == Field::Value) entry_.isHeaderHash = IsHexOf(text, headerSha256_);
    field_ = Field::Other;
    return true;
  }
  bool Unsigned(std::uint64_t) override { return Scalar(); }
  bool Bool(bool) override { return Scalar(); }
  bool OtherScalar() override { return Scalar(); }

  // Whether the record was a list with an entry for the archive, and every
  // such entry allows this header.
  [[nodiscard]] bool Allows() const { return rootIsList_ && found_ && !refused_; }

 private:
  enum class Field { Other, File, Alg, Value };
  struct Entry {
    bool isArchive = false;
    bool isSha256 = false;
    bool isHeaderHash = false;
  };

  bool Open() {
    if (depth_ >= kMaxHeaderDepth) return false;
    ++depth_;
    return Scalar();
  }
  bool Close() {
    --depth_;
    return true;
  }
  // A value other than a string leaves its field unmatched.
  bool Scalar() {
    if (field_ == Field::File) entry_.isArchive = false;
    if (field_ == Field::Alg) entry_.isSha256 = false;
    if (field_ == Field::Value) entry_.isHeaderHash = false;
    field_ = Field::Other;
    return true;
  }

  const HeaderSha256& headerSha256_;
  std::size_t depth_ = 0;
  bool rootIsList_ = false;
  Field field_ = Field::Other;
  Entry entry_;
  bool found_ = false;
  bool refused_ = false;
};

}  // namespace

bool RecordAllows(std::string_view record, const HeaderSha256& headerSha256) {
  std::string text(record);
  RecordEvents events(headerSha256);
  return ParseJsonInPlace(text, events) && events.Allows();
}
