/*
 * Checks how a file status becomes an ArchiveState. One test passes made-up pairs of file type and
 * error straight to ClassifyArchive; the other takes a path in the temporary folder through
 * QueryArchive, before and after a file is there.
 */
#include "update_archive.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(UpdateArchive, StatusQueryOutcomes) {
  const std::error_code noError;
  const std::error_code notFound = std::make_error_code(std::errc::no_such_file_or_directory);
  const std::error_code denied = std::make_error_code(std::errc::permission_denied);
  struct Case {
    fs::file_type type;
    std::error_code error;
    ArchiveState expected;
  };
  // Type none comes twice: without an error it counts as missing, with permission_denied as
  // unreadable, so the type alone does not decide.
  const Case cases[] = {
      {fs::file_type::regular, noError, ArchiveState::Present},
      {fs::file_type::directory, noError, ArchiveState::Present},
      {fs::file_type::not_found, noError, ArchiveState::Missing},
      {fs::file_type::not_found, notFound, ArchiveState::Missing},
      {fs::file_type::none, noError, ArchiveState::Missing},
      {fs::file_type::none, denied, ArchiveState::Unreadable},
      {fs::file_type::unknown, denied, ArchiveState::Unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << ", error " << c.error.message());
    EXPECT_EQ(ClassifyArchive(fs::file_status(c.type), c.error), c.expected);
  }
}

TEST(UpdateArchive, RealFiles) {
  const fs::path folder = fs::temp_directory_path() / "update-archive-test";
  fs::create_directories(folder);
  const fs::path archive = folder / "app.asar.update";
  // Clears what an interrupted run may have left, since the first query expects no file.
  fs::remove(archive);
  EXPECT_EQ(QueryArchive(archive), ArchiveState::Missing);
  { std::ofstream(archive) << "new"; }
  EXPECT_EQ(QueryArchive(archive), ArchiveState::Present);
  fs::remove_all(folder);
}

}  // namespace
