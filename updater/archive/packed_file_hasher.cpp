#include "packed_file_hasher.h"

#include <algorithm>

#include "system_codes.h"
#include "unique_resource.h"

namespace {

// Handing bytes to the other thread costs more than hashing a few of them.
constexpr std::size_t kSideWorkerMinimum = 64 << 10;

}  // namespace

PackedFileHasher::PackedFileHasher(const PackedFileIntegrity& file, const Sha256Algorithm& algorithm,
                                   SideWorker& sideWorker)
    : file_(&file), algorithm_(&algorithm), sideWorker_(&sideWorker), whole_(algorithm) {}

HashProgress PackedFileHasher::Feed(std::uint64_t chunkStart, std::span<const std::uint8_t> chunk) {
  // The part of the chunk between the next byte to hash and the file's end.
  const std::uint64_t position = file_->offset + hashed_;
  const std::uint64_t end = file_->offset + file_->size;
  if (position >= chunkStart && position < chunkStart + chunk.size()) {
    auto part = chunk.subspan(static_cast<std::size_t>(position - chunkStart));
    part = part.first(static_cast<std::size_t>(std::min<std::uint64_t>(part.size(), end - position)));
    hashed_ += part.size();
    if (const HashProgress progress = HashPart(part); progress != HashProgress::Pending) return progress;
  }
  return hashed_ == file_->size ? Finish() : HashProgress::Pending;
}

HashProgress PackedFileHasher::HashPart(std::span<const std::uint8_t> part) {
  if (file_->blocks.empty()) {
    whole_.Update(part);
    return HashProgress::Pending;
  }
  if (part.size() < kSideWorkerMinimum) {
    whole_.Update(part);
    return HashBlocks(part);
  }
  // Every byte goes into both hashes: the whole file's beside the blocks'.
  // Busy: the side worker still ran an earlier task.
  if (!sideWorker_->Start([this, part] { whole_.Update(part); })) return Fail(kErrorBusy);
  const ScopeExit awaitWhole([this] { sideWorker_->Await(); });
  return HashBlocks(part);
}

HashProgress PackedFileHasher::HashBlocks(std::span<const std::uint8_t> part) {
  while (!part.empty()) {
    const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(part.size(), file_->blockSize - inBlock_));
    if (!block_) block_.emplace(*algorithm_);
    block_->Update(part.first(length));
    inBlock_ += length;
    part = part.subspan(length);
    if (inBlock_ == file_->blockSize) {
      if (const HashProgress progress = FinishBlock(); progress != HashProgress::Pending) return progress;
    }
  }
  return HashProgress::Pending;
}

HashProgress PackedFileHasher::FinishBlock() {
  // A block with no bytes is the empty one the tool writes after full blocks.
  std::optional<Sha256Digest> digest = kSha256OfNothing;
  if (block_) {
    digest = block_->Finish();
    if (!digest) return Fail(block_->Error());
    block_.reset();
  }
  if (blocksChecked_ >= file_->blocks.size() || *digest != file_->blocks[blocksChecked_]) return HashProgress::Differs;
  ++blocksChecked_;
  inBlock_ = 0;
  return HashProgress::Pending;
}

HashProgress PackedFileHasher::Finish() {
  // A partial last block, or the empty one the tool writes after full blocks.
  if (blocksChecked_ < file_->blocks.size()) {
    if (const HashProgress progress = FinishBlock(); progress != HashProgress::Pending) return progress;
  }
  if (blocksChecked_ != file_->blocks.size()) return HashProgress::Differs;
  const auto digest = whole_.Finish();
  if (!digest) return Fail(whole_.Error());
  return *digest == file_->hash ? HashProgress::Matches : HashProgress::Differs;
}

HashProgress PackedFileHasher::Fail(SystemCode error) {
  error_ = error;
  return HashProgress::Failed;
}
