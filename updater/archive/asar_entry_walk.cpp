/*
 * Judges an archive's entries from the JSON events of its header, without building a tree. A stack
 * of frames mirrors the open objects and arrays: Key notes in the top frame what the next value
 * means, the value's event stores it there, and the closing event judges an entry or hands an
 * integrity object down to the entry that holds it. Files with bytes to hash gather in
 * filesToHash_ for a later comparison with the data.
 */
#include "asar_entry_walk.h"

#include <optional>
#include <utility>

namespace {

// Digits only: a sign, a space or an empty text gives nullopt, while leading zeros pass.
std::optional<std::uint64_t> ParseDecimal(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, because unsigned overflow would wrap unnoticed. After
    // 1844674407370955161 a digit 5 still fits and gives UINT64_MAX; a digit 6 lowers the limit to
    // 1844674407370955160 and is refused.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::optional<std::uint8_t> HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  return std::nullopt;
}

// Needs exactly 64 characters, two to a byte with the high half first: "e3" becomes 0xe3.
std::optional<Sha256Digest> ParseDigest(std::string_view hex) {
  Sha256Digest digest{};
  if (hex.size() != 2 * digest.size()) return std::nullopt;
  for (std::size_t i = 0; i < digest.size(); ++i) {
    const auto high = HexDigit(hex[2 * i]);
    const auto low = HexDigit(hex[2 * i + 1]);
    if (!high || !low) return std::nullopt;
    digest[i] = static_cast<std::uint8_t>(*high << 4 | *low);
  }
  return digest;
}

// Every block but the last is full. The archive tool also ends a file whose
// size is a multiple of the block size (an empty file too) with the hash of
// an empty block.
bool BlockCountFits(std::uint64_t size, std::uint64_t blockSize, std::size_t count) {
  // Divides, so the caller must rule out a block size of 0 first. With blocks of 4 bytes, size 9
  // needs 3 hashes, size 8 takes 2 or 3, and size 0 takes exactly 1.
  const std::uint64_t fullBlocks = size / blockSize;
  const bool partialBlock = size % blockSize != 0;
  // Size 0 with no blocks would otherwise fit as zero full blocks, and CloseEntry reads blocks[0]
  // of an empty file.
  if (count == 0) return false;
  return count == fullBlocks + (partialBlock ? 1 : 0) || (!partialBlock && count == fullBlocks + 1);
}

}  // namespace

bool AsarEntryWalk::Open(Container container) {
  // The root is frame 1, so frame 199 still opens and the next is refused.
  if (frames_.size() >= kMaxHeaderDepth) return false;
  frames_.push_back(Frame{.container = container});
  return true;
}

// A value whose type does not suit the place it is in: fatal where an entry
// needs it, remembered where only a file or its integrity needs it.
bool AsarEntryWalk::Unexpected() {
  // True means the value is passed over and parsing goes on. No frame at all means the root itself
  // is not an object.
  Frame* top = Top();
  if (top == nullptr) return false;
  switch (top->container) {
    case Container::Names:
      return false;
    case Container::Entry:
      if (top->field == Field::Files) return false;
      if (top->field == Field::Size) top->entry.sizeMalformed = true;
      if (top->field == Field::Offset) top->entry.offsetMalformed = true;
      return true;
    case Container::Integrity:
      if (top->field == Field::Hash || top->field == Field::BlockSize || top->field == Field::Blocks) {
        top->integrity.malformed = true;
      }
      return true;
    case Container::Blocks:
      // A Blocks frame is opened only from an Integrity frame, which therefore lies directly below
      // it.
      frames_[frames_.size() - 2].integrity.malformed = true;
      return true;
    case Container::Ignored:
      return true;
  }
  return false;
}

bool AsarEntryWalk::StartObject() {
  Frame* top = Top();
  if (top == nullptr) return !rootClosed_ && Open(Container::Entry);
  if (top->container == Container::Names) return Open(Container::Entry);
  if (top->container == Container::Entry && top->field == Field::Files) {
    // Set before Open, whose push_back may move the frames and leave `top` dangling.
    top->entry.isFolder = true;
    return Open(Container::Names);
  }
  if (top->container == Container::Entry && top->field == Field::Integrity) return Open(Container::Integrity);
  // Unexpected comes first so that the field is marked while its frame is still on top. Ignored
  // frames count towards the depth limit like the others.
  return Unexpected() && Open(Container::Ignored);
}

bool AsarEntryWalk::StartArray() {
  Frame* top = Top();
  if (top != nullptr && top->container == Container::Integrity && top->field == Field::Blocks) {
    return Open(Container::Blocks);
  }
  return Unexpected() && Open(Container::Ignored);
}

bool AsarEntryWalk::EndObject() {
  // Taken off the stack first: whether a frame is left below tells an inner entry from the root.
  Frame closing = std::move(frames_.back());
  frames_.pop_back();
  if (closing.container == Container::Entry) {
    const bool isRoot = frames_.empty();
    if (!CloseEntry(closing.entry, isRoot)) return false;
    rootClosed_ = isRoot;
  } else if (closing.container == Container::Integrity) {
    closing.integrity.present = true;
    // Replaces the entry's integrity as a whole, so of a repeated "integrity" object the last one
    // counts.
    frames_.back().entry.integrity = std::move(closing.integrity);
  }
  return true;
}

bool AsarEntryWalk::EndArray() {
  // Nothing to hand over: String already put the block hashes into the integrity frame below.
  frames_.pop_back();
  return true;
}

bool AsarEntryWalk::Key(std::string_view name) {
  // A key arrives only inside an open object, so there is a top frame. Entry names are not kept; a
  // repeated name is simply checked as one more entry.
  Frame& top = frames_.back();
  if (top.container == Container::Entry) {
    top.field = name == "files"       ? Field::Files
                : name == "size"      ? Field::Size
                : name == "offset"    ? Field::Offset
                : name == "unpacked"  ? Field::Unpacked
                : name == "link"      ? Field::Link
                : name == "integrity" ? Field::Integrity
                                      : Field::Other;
  } else if (top.container == Container::Integrity) {
    top.field = name == "algorithm"   ? Field::Algorithm
                : name == "hash"      ? Field::Hash
                : name == "blockSize" ? Field::BlockSize
                : name == "blocks"    ? Field::Blocks
                                      : Field::Other;
  }
  return true;
}

bool AsarEntryWalk::String(std::string_view text) {
  Frame* top = Top();
  if (top == nullptr) return false;
  if (top->container == Container::Entry && top->field == Field::Offset) {
    const auto offset = ParseDecimal(text);
    top->entry.hasOffset = true;
    // Assigned, not accumulated: a later "offset" replaces an earlier one, malformed or not.
    top->entry.offsetMalformed = !offset;
    top->entry.offset = offset.value_or(0);
    return true;
  }
  if (top->container == Container::Entry && top->field == Field::Link) {
    top->entry.isLink = true;
    return true;
  }
  if (top->container == Container::Integrity && top->field == Field::Algorithm) {
    top->integrity.isSha256 = text == "SHA256";
    return true;
  }
  if (top->container == Container::Integrity && top->field == Field::Hash) {
    const auto hash = ParseDigest(text);
    top->integrity.hasHash = hash.has_value();
    // Accumulated, unlike the offset: one bad hash marks this integrity object for good, even if a
    // good one follows.
    top->integrity.malformed |= !hash;
    top->integrity.hash = hash.value_or(Sha256Digest{});
    return true;
  }
  if (top->container == Container::Blocks) {
    IntegrityFields& integrity = frames_[frames_.size() - 2].integrity;
    const auto block = ParseDigest(text);
    integrity.malformed |= !block;
    if (block) integrity.blocks.push_back(*block);
    return true;
  }
  return Unexpected();
}

bool AsarEntryWalk::Unsigned(std::uint64_t number) {
  Frame* top = Top();
  // Applies wherever the number stands: 2147483648 as "size" marks the size malformed, but under
  // an unknown key it is passed over.
  if (number > kMaxElectronInt) return Unexpected();
  if (top != nullptr && top->container == Container::Entry && top->field == Field::Size) {
    top->entry.hasSize = true;
    top->entry.sizeMalformed = false;
    top->entry.size = number;
    return true;
  }
  if (top != nullptr && top->container == Container::Integrity && top->field == Field::BlockSize) {
    top->integrity.blockSize = number;
    top->integrity.malformed |= number == 0;
    return true;
  }
  return Unexpected();
}

bool AsarEntryWalk::Bool(bool value) {
  Frame* top = Top();
  // An "unpacked" that is not a boolean goes to Unexpected, which leaves the flag as it was.
  if (top != nullptr && top->container == Container::Entry && top->field == Field::Unpacked) {
    top->entry.unpacked = value;
    return true;
  }
  return Unexpected();
}

bool AsarEntryWalk::OtherScalar() { return Unexpected(); }

// The order of the tests decides which fields matter. A folder or link is accepted whatever its
// size says, an unpacked file needs only a valid size, and the root must be a folder, so a link
// there is refused.
bool AsarEntryWalk::CloseEntry(EntryFields& entry, bool isRoot) {
  if (entry.isFolder) return true;
  if (isRoot) return false;
  if (entry.isLink) return true;
  if (!entry.hasSize || entry.sizeMalformed) return false;
  // Its data lies in the app.asar.unpacked folder, which the update does not replace.
  if (entry.unpacked) return true;
  if (!entry.hasOffset || entry.offsetMalformed) return false;
  // Compared by subtraction, since offset + size could wrap; the first test keeps the subtraction
  // itself from wrapping. With 100 bytes of file data and size 30, offset 70 fits and 71 does not.
  if (entry.size > fileDataSize_ || entry.offset > fileDataSize_ - entry.size) return false;

  IntegrityFields& integrity = entry.integrity;
  // Only SHA256 is known; a newer tool's algorithm must not lock users out of updates.
  if (!integrity.present || !integrity.isSha256) return true;
  // The test for block size 0 must stay ahead of BlockCountFits, which divides by it.
  if (integrity.malformed || !integrity.hasHash || integrity.blockSize == 0 ||
      !BlockCountFits(entry.size, integrity.blockSize, integrity.blocks.size())) {
    return false;
  }
  // What needs no data is settled here, so that only files with bytes to hash are kept.
  if (entry.size == 0) return integrity.hash == kSha256OfNothing && integrity.blocks[0] == kSha256OfNothing;
  // The file has bytes here, so a single block covers all of it and must carry the file's own
  // hash. The blocks are then left out of the record, which tells the hasher to compute one hash
  // instead of two.
  const bool oneBlock = integrity.blocks.size() == 1;
  if (oneBlock && integrity.blocks[0] != integrity.hash) return false;
  filesToHash_.push_back(
      PackedFileIntegrity{.offset = entry.offset,
                          .size = entry.size,
                          .hash = integrity.hash,
                          .blockSize = integrity.blockSize,
                          .blocks = oneBlock ? std::vector<Sha256Digest>{} : std::move(integrity.blocks)});
  return true;
}
