#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "asar_entry_walk.h"
#include "sha256.h"
#include "side_worker.h"

enum class HashProgress { Pending, Matches, Differs, Failed };

// Hashes one packed file, whole and block by block, as the file data streams
// past. Made when the file's first byte arrives: its system hashes live only
// as long as the file is in progress.
class PackedFileHasher {
 public:
  PackedFileHasher(const PackedFileIntegrity& file, const Sha256Algorithm& algorithm, SideWorker& sideWorker);

  // Takes the part of `chunk`, which starts at `chunkStart` in the file data,
  // that belongs to the file. Finished once the file's last byte was given.
  [[nodiscard]] HashProgress Feed(std::uint64_t chunkStart, std::span<const std::uint8_t> chunk);
  [[nodiscard]] SystemCode Error() const { return error_; }

 private:
  [[nodiscard]] HashProgress HashPart(std::span<const std::uint8_t> part);
  [[nodiscard]] HashProgress HashBlocks(std::span<const std::uint8_t> part);
  [[nodiscard]] HashProgress FinishBlock();
  [[nodiscard]] HashProgress Finish();
  [[nodiscard]] HashProgress Fail(SystemCode error);

  const PackedFileIntegrity* file_;
  const Sha256Algorithm* algorithm_;
  SideWorker* sideWorker_;
  Sha256 whole_;
  // The block in progress, from its first byte; the file's blocks are hashed
  // apart only when it has more than one.
  std::optional<Sha256> block_;
  std::uint64_t hashed_ = 0;
  std::uint64_t inBlock_ = 0;
  std::size_t blocksChecked_ = 0;
  SystemCode error_ = kErrorSuccess;
};
