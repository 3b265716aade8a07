/*
 * Checks one packed file's bytes, picked out of passing chunks, against its whole hash and its
 * block hashes. Feed tracks its place in hashed_, so chunks must come in order and without gaps.
 * For several blocks, the side worker hashes the whole while the calling thread hashes the blocks;
 * a block that differs ends the check early. Finish gives the verdict after the last byte.
 */
#include "packed_file_hasher.h"

#include <algorithm>

// Keeps pointers to all three arguments, so they must outlive the hasher.
PackedFileHasher::PackedFileHasher(const PackedFileIntegrity& file, const Sha256Algorithm& algorithm,
                                   SideWorker& sideWorker)
    : file_(&file),
      algorithm_(&algorithm),
      sideWorker_(&sideWorker),
      oneBlock_(file.blocks.size() == 1 && file.size <= file.blockSize),
      whole_(algorithm),
      block_(algorithm) {}

HashProgress PackedFileHasher::Feed(std::uint64_t chunkStart, std::span<const std::uint8_t> chunk) {
  // The part of the chunk between the next byte to hash and the file's end.
  const std::uint64_t position = file_->offset + hashed_;
  const std::uint64_t end = file_->offset + file_->size;
  // A chunk without the next byte changes nothing. With position 120, a chunk of 50 bytes starting
  // at 90 is used from its byte 30 on.
  if (position >= chunkStart && position < chunkStart + chunk.size()) {
    auto part = chunk.subspan(static_cast<std::size_t>(position - chunkStart));
    part = part.first(static_cast<std::size_t>(std::min<std::uint64_t>(part.size(), end - position)));
    hashed_ += part.size();
    if (oneBlock_) {
      whole_.Update(part);
    } else if (const HashProgress progress = HashWholeAndBlocks(part); progress != HashProgress::Pending) {
      return progress;
    }
  }
  return hashed_ == file_->size ? Finish() : HashProgress::Pending;
}

HashProgress PackedFileHasher::HashWholeAndBlocks(std::span<const std::uint8_t> part) {
  // Every byte goes into both hashes: the whole file's beside the blocks'.
  sideWorker_->Start([this, part] { whole_.Update(part); });
  // Waits on every way out, early returns included: the task still reads the caller's bytes and
  // writes whole_.
  const struct AwaitWhole {
    SideWorker& worker;
    ~AwaitWhole() { worker.Await(); }
  } awaitWhole{*sideWorker_};
  while (!part.empty()) {
    // Stops at the block's end: with blocks of 4 bytes and 3 already in, a part of 6 is taken as
    // 1, 4 and 1.
    const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(part.size(), file_->blockSize - inBlock_));
    block_.Update(part.first(length));
    inBlock_ += length;
    part = part.subspan(length);
    if (inBlock_ == file_->blockSize) {
      if (const HashProgress progress = FinishBlock(); progress != HashProgress::Pending) return progress;
    }
  }
  return HashProgress::Pending;
}

HashProgress PackedFileHasher::FinishBlock() {
  const auto digest = block_.Finish();
  if (!digest) {
    error_ = block_.Error();
    return HashProgress::Failed;
  }
  // Data beyond the listed blocks counts as a difference, which also keeps the index in range.
  if (blocksChecked_ >= file_->blocks.size() || *digest != file_->blocks[blocksChecked_]) return HashProgress::Differs;
  ++blocksChecked_;
  // Finish has spent the old hash, so the next block needs a new one.
  block_ = Sha256(*algorithm_);
  inBlock_ = 0;
  return HashProgress::Pending;
}

HashProgress PackedFileHasher::Finish() {
  if (!oneBlock_) {
    // A partial last block, or the empty one the tool writes after full blocks.
    if (blocksChecked_ < file_->blocks.size()) {
      if (const HashProgress progress = FinishBlock(); progress != HashProgress::Pending) return progress;
    }
    if (blocksChecked_ != file_->blocks.size()) return HashProgress::Differs;
  }
  const auto digest = whole_.Finish();
  if (!digest) {
    error_ = whole_.Error();
    return HashProgress::Failed;
  }
  const bool blockMatches = !oneBlock_ || *digest == file_->blocks[0];
  return *digest == file_->hash && blockMatches ? HashProgress::Matches : HashProgress::Differs;
}
