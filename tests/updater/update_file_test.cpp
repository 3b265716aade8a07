/*
 * Checks how the results of an attribute query and of an archive check become an UpdateFileState.
 * The inputs are structs filled in by hand, so codes such as a sharing violation need no real file
 * in that state.
 */
#include "update_file.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kArchiveAttribute = 0x20;
constexpr std::uint32_t kDirectoryAttribute = 0x10;
constexpr std::uint32_t kAccessDenied = 5;
constexpr std::uint32_t kSharingViolation = 32;

struct QueryCase {
  const char* name;
  FileAttributeQuery query;
  UpdateFileState expected;
};

TEST(UpdateFile, AttributeQueryOutcomes) {
  // The size 1ull << 32 has its low 32 bits all zero, so cutting it to 32 bits would make the file
  // look empty. The directory bit outweighs a size of 4096. Of the failures here, codes 2 and 3
  // count as missing, while 5, 32 and even 0 give Unreadable.
  const QueryCase cases[] = {
      {"regular file", {.succeeded = true, .attributes = kArchiveAttribute, .size = 1}, UpdateFileState::Usable},
      {"file past 4 GiB",
       {.succeeded = true, .attributes = kArchiveAttribute, .size = 1ull << 32},
       UpdateFileState::Usable},
      {"empty file", {.succeeded = true, .attributes = kArchiveAttribute, .size = 0}, UpdateFileState::Unusable},
      {"folder", {.succeeded = true, .attributes = kDirectoryAttribute, .size = 0}, UpdateFileState::Unusable},
      {"folder with a size",
       {.succeeded = true, .attributes = kDirectoryAttribute | kArchiveAttribute, .size = 4096},
       UpdateFileState::Unusable},
      {"no such file", {.succeeded = false, .error = 2}, UpdateFileState::Missing},
      {"no such folder on the way", {.succeeded = false, .error = 3}, UpdateFileState::Missing},
      {"access denied", {.succeeded = false, .error = kAccessDenied}, UpdateFileState::Unreadable},
      {"held by a scanner", {.succeeded = false, .error = kSharingViolation}, UpdateFileState::Unreadable},
      {"failed without a code", {.succeeded = false, .error = 0}, UpdateFileState::Unreadable},
  };
  for (const QueryCase& c : cases) {
    // Names the row in a failure message, as the loop goes on after a failed EXPECT_EQ.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ClassifyUpdateFile(c.query), c.expected);
  }
}

TEST(UpdateFile, ArchiveCheckOutcomes) {
  EXPECT_EQ(ClassifyArchiveCheck({.verdict = ArchiveVerdict::Usable}), UpdateFileState::Usable);
  EXPECT_EQ(ClassifyArchiveCheck({.verdict = ArchiveVerdict::Damaged}), UpdateFileState::Unusable);
  // A failed read or hash proves nothing about the download.
  EXPECT_EQ(ClassifyArchiveCheck({.verdict = ArchiveVerdict::CheckFailed, .error = 23}), UpdateFileState::Unreadable);
}

}  // namespace
