/*
 * Checks that AtomicFileWriter gathers the new contents in a temporary beside the target and puts
 * them in its place only at commit, so that a reader finds either the whole old file or the whole
 * new one. The fixture starts each test with two files in a folder of its own, which lets a plain
 * count reveal a temporary left behind. Pieces go in by write and copyFrom, in order, and commit
 * ends the work. Faults come from an output that runs full or fails its flush, or from real
 * conditions such as a missing folder, and each must leave the old file as it was.
 */
#include "platform/AtomicFileWriter.h"

#include "platform/FailingOutput.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarn {
namespace {

namespace fs = std::filesystem;

// Bigger than the writer's copy buffer, so that a copy takes several rounds.
constexpr std::size_t LARGE_SIZE = (std::size_t(5) << 20) / 2 + 77;

// The text repeats only every 3263 bytes (13 * 251). No power of two is a multiple of that, so a
// copy that slips by a block of such a size gives different text.
std::string patternOfSize(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = char('a' + (i * 7 + i / 251) % 26);
  return bytes;
}

// Counts folders as well as files, but does not look inside them.
std::size_t filesIn(const fs::path& folder) { return std::size_t(std::distance(fs::directory_iterator(folder), {})); }

// Owns the descriptor and closes it when the scope ends, also when an ASSERT leaves the test
// early. A copy would close it twice.
class OpenFile {
public:
  explicit OpenFile(const fs::path& path) : descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~OpenFile() { ::close(descriptor_); }
  int descriptor() const { return descriptor_; }

private:
  int descriptor_;
};

class AtomicFileWriterTest : public ::testing::Test {
protected:
  // Mode 0640 differs from the 0644 a new file would usually get, so lost permissions show.
  void SetUp() override {
    test::writeFile(target, oldText);
    ::chmod(target.c_str(), 0640);
    test::writeFile(sourcePath, source);
  }

  // The target as it was, the source beside it and nothing else.
  void expectUntouched() {
    EXPECT_EQ(test::readFile(target), oldText);
    EXPECT_EQ(filesIn(folder.path()), 2u);
  }

  // Must stay above the paths, whose initialisers use it.
  test::TempFolder folder;
  const fs::path target = folder / "games.pgn";
  const fs::path sourcePath = folder / "source.pgn";
  const std::string oldText = "the old file\n";
  const std::string source = patternOfSize(LARGE_SIZE);
};

TEST_F(AtomicFileWriterTest, JoinsWrittenAndCopiedPiecesKeepingPermissions) {
  struct Case {
    const char* name;
    FileOutputMaker output;
  };
  // The real output copies in the kernel; the other makes the writer read and write.
  const Case cases[] = {{"kernel copy", {}}, {"read and write", test::failingOutput(test::NEVER_FULL)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OpenFile input(sourcePath);
    AtomicFileWriter writer(target, c.output);
    ASSERT_TRUE(writer.write("head|"));
    // Starts 1234 bytes in and stops 766 bytes before the end of the source, so both the offset
    // and the length matter.
    ASSERT_TRUE(writer.copyFrom(input.descriptor(), 1234, LARGE_SIZE - 2000));
    // Copying nothing succeeds and adds nothing to the size.
    ASSERT_TRUE(writer.copyFrom(input.descriptor(), 0, 0));
    ASSERT_TRUE(writer.write("|tail"));
    // The 10 is "head|" and "|tail", five bytes each.
    EXPECT_EQ(writer.size(), 10 + LARGE_SIZE - 2000);
    EXPECT_EQ(test::readFile(target), oldText); // nothing shows before the commit
    ASSERT_TRUE(writer.commit()) << writer.failure();

    EXPECT_EQ(test::readFile(target), "head|" + source.substr(1234, LARGE_SIZE - 2000) + "|tail");
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(filesIn(folder.path()), 2u);
    // The next case expects the old text again.
    test::writeFile(target, oldText);
  }
}

TEST_F(AtomicFileWriterTest, AFailureAnywhereLeavesTheOldFileAndNoTemporary) {
  struct Case {
    const char* name;
    std::uintmax_t bytesBeforeFailure;
    int syncError;
    const char* reason;
  };
  // The byte counts place the failure: 2 falls inside "head|", LARGE_SIZE / 2 inside the copy, and
  // 5 + LARGE_SIZE + 2 two bytes into "|tail". The last case writes everything and fails only in
  // the sync.
  const Case cases[] = {
      {"first write", 2, 0, "could not write the file: No space left on device"},
      {"within a copy", LARGE_SIZE / 2, 0, "could not write the file: No space left on device"},
      {"last write", 5 + LARGE_SIZE + 2, 0, "could not write the file: No space left on device"},
      {"flush to disk", test::NEVER_FULL, EIO, "could not write the file to disk: Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OpenFile input(sourcePath);
    {
      AtomicFileWriter writer(target, test::failingOutput(c.bytesBeforeFailure, c.syncError));
      // The results of these calls are ignored on purpose: the first failure has to be remembered,
      // so that commit refuses and still gives its reason.
      writer.write("head|");
      writer.copyFrom(input.descriptor(), 0, LARGE_SIZE);
      writer.write("|tail");
      EXPECT_FALSE(writer.commit());
      EXPECT_TRUE(writer.failed());
      EXPECT_EQ(writer.failure(), c.reason);
      expectUntouched(); // already gone, not only once the writer is
    }
    expectUntouched();
  }
}

TEST_F(AtomicFileWriterTest, AWriterLeftWithoutCommitChangesNothing) {
  {
    AtomicFileWriter writer(target);
    ASSERT_TRUE(writer.write("half a file"));
    EXPECT_EQ(filesIn(folder.path()), 3u); // the temporary, beside the target
  }
  expectUntouched();
}

TEST_F(AtomicFileWriterTest, ASourceShorterThanTheCopyFails) {
  const OpenFile input(sourcePath);
  AtomicFileWriter writer(target);
  // Only 10 bytes are left from that offset and 11 are asked for.
  EXPECT_FALSE(writer.copyFrom(input.descriptor(), LARGE_SIZE - 10, 11));
  EXPECT_EQ(writer.failure(), "the file became shorter while it was being saved");
  EXPECT_FALSE(writer.commit());
  expectUntouched();
}

TEST_F(AtomicFileWriterTest, ReasonsNameWhatFailed) {
  AtomicFileWriter inMissingFolder(folder / "missing" / "games.pgn");
  // The constructor cannot return a failure, so the missing folder is reported by the first call
  // that does.
  EXPECT_FALSE(inMissingFolder.write("text"));
  EXPECT_EQ(inMissingFolder.failure(), "could not create a file in the folder: No such file or directory");

  AtomicFileWriter unreadable(target);
  EXPECT_FALSE(unreadable.copyFrom(-1, 0, 10));
  EXPECT_EQ(unreadable.failure(), "could not read the file: Bad file descriptor");

  // A folder in the place of the file is not replaced.
  fs::create_directory(folder / "taken");
  AtomicFileWriter overFolder(folder / "taken");
  EXPECT_FALSE(overFolder.commit());
  EXPECT_EQ(overFolder.failure(), "could not replace the file: Is a directory");
  EXPECT_TRUE(fs::is_directory(folder / "taken"));
  // The games file, its source and "taken": the failed writers are still alive here, yet their
  // temporaries are gone.
  EXPECT_EQ(filesIn(folder.path()), 3u);
}

} // namespace
} // namespace tarn
