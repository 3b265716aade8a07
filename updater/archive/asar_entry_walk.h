#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "asar_header_json.h"
#include "sha256.h"

// A packed file whose SHA-256 the archive records, to be compared with its
// data. Empty files are checked from the header alone and never listed.
struct PackedFileIntegrity {
  std::uint64_t offset = 0;  // from the start of the file data
  std::uint64_t size = 0;
  Sha256Digest hash{};
  std::uint64_t blockSize = 0;
  // Empty when the file is one block, whose hash is then the file's own.
  std::vector<Sha256Digest> blocks;
};

// Chromium's JSON reader, which Electron reads the header with, counts every
// object and array (the root is 1) and refuses depth 200.
inline constexpr std::size_t kMaxHeaderDepth = 199;
// Electron reads "size" and "blockSize" as a 32-bit signed int.
inline constexpr std::uint64_t kMaxElectronInt = 0x7fff'ffff;

// Checks the entries of an archive header as a JSON parser reports its
// events, keeping one frame per open object or array. Every event returns
// false once the header is known to be unusable, which stops the parser.
//
// A folder is {"files": {name: entry, ...}}, a link carries "link", anything
// else is a file with "size", and, unless "unpacked", a decimal "offset" into
// the file data that must hold it whole. Unknown keys are left alone. Hashes
// are lowercase hex, the only text Electron's comparison matches.
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor): final, never owned through its base
class AsarEntryWalk final : public JsonEvents {
 public:
  explicit AsarEntryWalk(std::uint64_t fileDataSize) : fileDataSize_(fileDataSize) {}

  bool StartObject() override;
  bool EndObject() override;
  bool StartArray() override;
  bool EndArray() override;
  bool Key(std::string_view name) override;
  bool String(std::string_view text) override;
  bool Unsigned(std::uint64_t number) override;
  bool Bool(bool value) override;
  bool OtherScalar() override;

  // After the parser accepted the whole text: whether the root was a folder
  // and every entry fitted.
  [[nodiscard]] bool Complete() const { return rootClosed_; }
  // Packed files with SHA256 integrity, in the order the header lists them.
  [[nodiscard]] std::vector<PackedFileIntegrity>& FilesToHash() { return filesToHash_; }

 private:
  enum class Container { Entry, Names, Integrity, Blocks, Ignored };
  // What the value after the last key means, in an entry or an integrity object.
  enum class Field { Other, Files, Size, Offset, Unpacked, Link, Integrity, Algorithm, Hash, BlockSize, Blocks };

  struct IntegrityFields {
    bool present = false;
    bool isSha256 = false;
    bool malformed = false;  // a hash, block size or block that is not what SHA256 integrity needs
    bool hasHash = false;
    Sha256Digest hash{};
    std::uint64_t blockSize = 0;
    std::vector<Sha256Digest> blocks;
  };

  struct EntryFields {
    bool isFolder = false;
    bool isLink = false;
    bool unpacked = false;
    bool hasSize = false;
    bool sizeMalformed = false;
    std::uint64_t size = 0;
    bool hasOffset = false;
    bool offsetMalformed = false;
    std::uint64_t offset = 0;
    IntegrityFields integrity;
  };

  struct Frame {
    Container container;
    Field field = Field::Other;
    EntryFields entry;          // Container::Entry
    IntegrityFields integrity;  // Container::Integrity
  };

  bool Open(Container container);
  bool Unexpected();
  [[nodiscard]] Frame* Top() { return frames_.empty() ? nullptr : &frames_.back(); }
  [[nodiscard]] bool CloseEntry(EntryFields& entry, bool isRoot);

  std::uint64_t fileDataSize_;
  std::vector<Frame> frames_;
  bool rootClosed_ = false;
  std::vector<PackedFileIntegrity> filesToHash_;
};
