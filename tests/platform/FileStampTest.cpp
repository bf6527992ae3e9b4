#include "platform/FileStamp.h"

#include "platform/FilePaths.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

TEST(FileStamp, ChangesWhenTheFileIsRewritten) {
  test::TempFolder folder;
  const auto path = folder / "games.pgn";
  EXPECT_FALSE(stampOf(path));

  test::writeFile(path, "[Event \"One\"]\n");
  const auto opened = stampOf(path);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->size, 14u);
  EXPECT_EQ(stampOf(path), opened);

  // The same size within the clock's resolution: the new file's identity tells them apart.
  ASSERT_TRUE(replaceFile(path, "[Event \"Two\"]\n"));
  const auto replaced = stampOf(path);
  ASSERT_TRUE(replaced);
  EXPECT_NE(replaced, opened);

  // Written in place: the size tells.
  test::writeFile(path, "[Event \"Three\"]\n");
  EXPECT_NE(stampOf(path), replaced);
}

} // namespace
} // namespace tarn
