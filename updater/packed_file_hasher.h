#pragma once

#include <cstdint>
#include <span>

#include "asar_entry_walk.h"
#include "sha256.h"
#include "side_worker.h"

enum class HashProgress { Pending, Matches, Differs, Failed };

// Hashes one packed file, whole and block by block, as the file data streams past.
class PackedFileHasher {
 public:
  PackedFileHasher(const PackedFileIntegrity& file, const Sha256Algorithm& algorithm, SideWorker& sideWorker);

  // Takes the part of `chunk`, which starts at `chunkStart` in the file data,
  // that belongs to the file. Finished once the file's last byte was given.
  [[nodiscard]] HashProgress Feed(std::uint64_t chunkStart, std::span<const std::uint8_t> chunk);
  [[nodiscard]] std::uint32_t Error() const { return error_; }

 private:
  [[nodiscard]] HashProgress HashWholeAndBlocks(std::span<const std::uint8_t> part);
  [[nodiscard]] HashProgress FinishBlock();
  [[nodiscard]] HashProgress Finish();

  const PackedFileIntegrity* file_;
  const Sha256Algorithm* algorithm_;
  SideWorker* sideWorker_;
  // A file of one block has that block's hash as its own: hashed once.
  bool oneBlock_;
  Sha256 whole_;
  Sha256 block_;
  std::uint64_t hashed_ = 0;
  std::uint64_t inBlock_ = 0;
  std::size_t blocksChecked_ = 0;
  std::uint32_t error_ = 0;
};
