// tarn-cli book build and book probe, run as a person runs them.

#include "game/BookTestSupport.h"

#include "game/OpeningBook.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace tarn::test {
namespace {

struct CliRun {
  int status;
  std::string output; // standard output and standard error together
};

CliRun RunCli(const std::string& arguments) {
  // The arguments are shell text: callers separate them with blanks and quote where needed, and
  // 2>&1 sends both outputs into the one pipe.
  const std::string command = std::string(TARN_CLI_PATH) + " " + arguments + " 2>&1";
  CliRun run{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer;
  while (std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.output.append(buffer.data(), got);
  // pclose waits for the program to end, so the pipe is read to its end first; otherwise a program
  // still writing could be cut off.
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string ShippedFolder() { return std::filesystem::path(TARN_CLI_PATH).parent_path().string(); }

// The sources are joined by blanks as words for the shell. The rebuild test compares its result
// with the shipped book, so this list must match the data that book is built from.
std::string DataSources() {
  const std::string data = TARN_DATA_DIR;
  return data + "/openings/derived/openings-epd.tsv " + data + "/pgn/lichess-cc0 " + data +
         "/pgn/pgn-viewer-examples " + data + "/pgn/python-chess-tests";
}

// A file that cannot be opened gives an empty vector, not an error, so a caller comparing two
// files must check the size as well.
std::vector<std::uint8_t> Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(BookCommand, ProbeListsCandidatesAndDraws) {
  const CliRun start = RunCli("book probe --seed 1 --book " + ShippedFolder());
  EXPECT_EQ(start.status, 0) << start.output;
  EXPECT_NE(start.output.find("book.bin: "), std::string::npos) << start.output;
  EXPECT_NE(start.output.find("e2e4"), std::string::npos) << start.output;
  EXPECT_NE(start.output.find("book move: "), std::string::npos) << start.output;
  // The check above would also match "book move: none", so an empty answer is ruled out here.
  EXPECT_EQ(start.output.find("book move: none"), std::string::npos) << start.output;

  const CliRun styled = RunCli("book probe --seed 1 --style 4 --book " + ShippedFolder() + " --moves \"d2d4\"");
  EXPECT_EQ(styled.status, 0) << styled.output;
  EXPECT_NE(styled.output.find("styles.bin, style 4: "), std::string::npos) << styled.output;

  // The FEN is passed unquoted, as six words. A position the book lacks is a normal answer with
  // status 0, unlike the bad input below.
  const CliRun fen = RunCli("book probe --book " + ShippedFolder() + " 8/8/8/4k3/8/8/8/4K3 w - - 0 1");
  EXPECT_EQ(fen.status, 0) << fen.output;
  EXPECT_NE(fen.output.find("no moves for this position"), std::string::npos) << fen.output;
  EXPECT_NE(fen.output.find("book move: none"), std::string::npos) << fen.output;
}

TEST(BookCommand, BadInputIsRefused) {
  const std::string book = " --book " + ShippedFolder();
  // The cases mix wrong usage with well-formed values that cannot be used, such as style 16 or
  // e2e5, which is no legal first move.
  const char* cases[] = {
      "book",
      "book shuffle",
      "book probe --style 16",
      "book probe --style",
      "book probe --seed x",
      "book probe --moves \"e2e5\"",
      "book probe --book /nonexistent/folder",
      "book build",
      "book build --out /nonexistent/folder " TARN_TEST_DATA_DIR "/book-games.pgn",
      "book build --plies 0 " TARN_TEST_DATA_DIR "/book-games.pgn",
      "book build --frobnicate",
      "book build " TARN_TEST_DATA_DIR "/missing.pgn",
      "book build " TARN_TEST_DATA_DIR "/../CMakeLists.txt",
  };
  for (const char* arguments : cases) {
    const CliRun run = RunCli(arguments);
    EXPECT_EQ(run.status, 2) << arguments << "\n" << run.output;
    EXPECT_FALSE(run.output.empty()) << arguments;
  }
  // The book folder is the one that works above, so the FEN alone is to blame for the refusal.
  const CliRun badFen = RunCli("book probe" + book + " not/a/fen w - - 0 1");
  EXPECT_EQ(badFen.status, 2) << badFen.output;
}

TEST(BookCommand, BuildIsReproducibleAndMatchesTheShippedBook) {
  // Built again from the same data, the files are the very bytes the build
  // placed beside tarn-cli.
  BookFolder folder;
  const auto one = folder.folder;
  const CliRun run = RunCli("book build --out " + one.string() + " " + DataSources());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("wrote "), std::string::npos) << run.output;
  for (const char* name : {BOOK_FILE_NAME, STYLES_FILE_NAME}) {
    const auto bytes = Bytes(one / name);
    // Two missing files would both read as empty and compare equal; the size check rules this out.
    EXPECT_GT(bytes.size(), 1000u) << name;
    EXPECT_EQ(bytes, Bytes(std::filesystem::path(ShippedFolder()) / name)) << name;
  }
  // A small build from the test games opens as a book.
  const CliRun small =
      RunCli("book build --out " + one.string() + " --min-games 1 " TARN_TEST_DATA_DIR "/book-games.pgn");
  ASSERT_EQ(small.status, 0) << small.output;
  // The small build wrote into the same folder, so the comparison with the shipped files had to
  // come first.
  OpeningBook book(one, folder.sink());
  EXPECT_TRUE(book.generalBook().valid());
  EXPECT_TRUE(book.stylesBook().valid());
  EXPECT_FALSE(book.Probe(Position(), 0).isNull());
  EXPECT_TRUE(folder.warnings.empty());
}

} // namespace
} // namespace tarn::test
