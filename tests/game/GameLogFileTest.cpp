/*
 * Checks the text of the game log line by line and the file that GameLogFile builds from it. The
 * table cases call formatMoveLine directly, with no file involved, and compare whole strings, so
 * padding and tabs count. The fixture tests run an open log through headers, moves and closing,
 * then read the file back from a temporary folder. What they pin down is mostly when a line
 * reaches the disk: at once, or only when the next text or the close pushes it out.
 */
#include "game/GameLogFile.h"

#include "platform/TempFolder.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

const std::string HEADER = "Tarn version 3.0 game log\n"
                           "   move          time     depth\tnodes\tvalue\tpredicted\n";

// Default figures, with nothing searched, are what the formatter prints as "(book)".
SearchFigures bookMove() { return SearchFigures{}; }

// The elapsed time is in hundredths of a second and the log drops the fraction: 4567 prints as
// 00:00:45, and 372300, which is 3723 seconds, as 01:02:03.
SearchFigures searched(std::uint32_t elapsed, int depth, std::uint32_t nodes, int score, std::string_view line) {
  SearchFigures figures;
  figures.elapsed = elapsed;
  figures.depth = depth;
  figures.num_nodes = nodes;
  figures.score = score;
  figures.value = score;
  figures.best_line_text = line;
  figures.moves_generated = 1000;
  return figures;
}

// Replaces value but leaves score as it was. The number column shows the score, while the closing
// word looks at value first and then at result: result 5 gives "draw" with value 0, but "mate"
// with value 9999.
SearchFigures withResult(SearchFigures figures, int result, int value) {
  figures.result = result;
  figures.value = value;
  return figures;
}

// One call of formatMoveLine and its exact text. The count is in half-moves and the printed number
// is (count + 1) / 2, so 1 and 2 both give "1." and 3 gives "2.". With hasFigures false the
// formatter gets a null pointer and the line ends after the padded move.
struct LineCase {
  const char* name;
  int count;
  const char* moveText;
  bool hasFigures;
  SearchFigures figures;
  const char* expected;
};

// GoogleTest finds this overload by its name and shows the case name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class MoveLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(MoveLine, IsFormattedForTheLog) {
  const LineCase& c = GetParam();
  EXPECT_EQ(formatMoveLine(c.count, c.moveText, c.hasFigures ? &c.figures : nullptr), c.expected);
}

// Both lines are too long for the predicted column, which leaves out the move just played. Counted
// from e5, Re1 ends at character 37 and b5 at 40, and b5 is dropped although it is whole. In the
// second line h3 ends at 38 and stays, while Bh5 would end at 42 and goes.
const char* const RUY_LOPEZ = "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 d6 c3 O-O ";
const char* const EXCHANGE = "e4 e5 Nf3 Nc6 Bb5 a6 Bxc6 dxc6 O-O Bg4 h3 Bh5 ";

// Number and move are padded to 15 characters: "100001. exd8=Q+" fills them exactly, and a longer
// one pushes the rest to the right instead of being cut.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveLine,
    ::testing::Values(
        LineCase{"BookMove", 1, "e4", true, bookMove(), "1. e4           (book)"},
        LineCase{"BlackMoveSharesTheNumber", 2, "e5", true, bookMove(), "1. e5           (book)"},
        LineCase{"SecondPair", 3, "Nf3", true, bookMove(), "2. Nf3          (book)"},
        LineCase{"ReadFromAGameFile", 4, "Nc6", false, {}, "2. Nc6         "},
        LineCase{"NotationFillsTheColumn", 200001, "exd8=Q+", false, {}, "100001. exd8=Q+"},
        LineCase{"NotationBeyondTheColumn", 2000001, "exd8=Q+", true, bookMove(), "1000001. exd8=Q+ (book)"},
        LineCase{"SearchFigures", 1, "e4", true, searched(4567, 7, 123456, 12, "e4 e5 Nf3 "),
                 "1. e4          \t00:00:45    7\t123456\t   12\te5 Nf3"},
        LineCase{"HoursAndMinutes", 6, "Qxd7+", true, searched(372300, 12, 4000000000u, -250, "Qxd7+ Kxd7 "),
                 "3. Qxd7+       \t01:02:03    12\t4000000000\t -250\tKxd7"},
        LineCase{"LastWholeMoveDroppedAtTheCut", 1, "e4", true, searched(100, 9, 50, 20, RUY_LOPEZ),
                 "1. e4          \t00:00:01    9\t50\t   20\te5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1"},
        LineCase{"CutInsideAMove", 1, "e4", true, searched(100, 9, 50, 20, EXCHANGE),
                 "1. e4          \t00:00:01    9\t50\t   20\te5 Nf3 Nc6 Bb5 a6 Bxc6 dxc6 O-O Bg4 h3"},
        LineCase{"OneMoveLineHasNoPredictedColumn", 1, "e4", true, searched(0, 1, 20, 0, "e4 "),
                 "1. e4          \t00:00:00    1\t20\t    0"},
        LineCase{"EmptyLine", 1, "e4", true, searched(0, 1, 20, 0, ""), "1. e4          \t00:00:00    1\t20\t    0"},
        LineCase{"Mate", 5, "Qxf7#", true, withResult(searched(50, 2, 900, 9999, "Qxf7# "), 0, 9999),
                 "3. Qxf7#       \t00:00:00    2\t900\t 9999 mate"},
        LineCase{"MateWinsOverResult", 5, "Qxf7#", true, withResult(searched(50, 2, 900, 9999, "Qxf7# "), 5, 9999),
                 "3. Qxf7#       \t00:00:00    2\t900\t 9999 mate"},
        LineCase{"Stalemate", 2, "Kh8", true, withResult(searched(50, 3, 10, 0, "Kh8 "), 4, 0),
                 "1. Kh8         \t00:00:00    3\t10\t    0 stalemate"},
        LineCase{"Resigns", 2, "Kh8", true, withResult(searched(50, 3, 10, -900, "Kh8 Qg7 "), 6, -900),
                 "1. Kh8         \t00:00:00    3\t10\t -900\tQg7 resigns"},
        LineCase{"Draw", 2, "Kh8", true, withResult(searched(50, 3, 10, 0, "Kh8 "), 5, 0),
                 "1. Kh8         \t00:00:00    3\t10\t    0 draw"},
        LineCase{"MatedAddsNoWord", 2, "Kh8", true, withResult(searched(50, 3, 10, 0, "Kh8 "), 3, 0),
                 "1. Kh8         \t00:00:00    3\t10\t    0"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

class GameLogFileTest : public ::testing::Test {
protected:
  std::filesystem::path path() const { return folder / GameLogFile::FILE_NAME; }
  test::TempFolder folder;
};

TEST_F(GameLogFileTest, OneGameAsItIsPlayed) {
  {
    // The inner block matters: the log has no explicit close here, so its destructor has to write
    // the last newline before the second read.
    GameLogFile log;
    ASSERT_TRUE(log.open(path()));
    log.writeHeader();
    const SearchFigures book = bookMove();
    log.logMove(1, "e4", &book, true);
    const SearchFigures reply = searched(500, 6, 31000, -7, "c5 Nf3 d6 ");
    log.logMove(2, "c5", &reply, true);
    EXPECT_EQ(log.pendingLine(), "");
    // Read while the log is still open, so a finished line must already have reached the file.
    EXPECT_EQ(test::readFile(path()),
              HEADER + "1. e4           (book)\n" + "1. c5          \t00:00:05    6\t31000\t   -7\tNf3 d6\n");
  }
  // Closing ends with an empty line.
  EXPECT_EQ(test::readFile(path()).substr(HEADER.size()),
            "1. e4           (book)\n1. c5          \t00:00:05    6\t31000\t   -7\tNf3 d6\n\n");
}

// Moves read from a game file are not written; the last one stays pending and
// comes out before the next header.
TEST_F(GameLogFileTest, MovesReadFromAGameFileLeaveTheLastOnePending) {
  GameLogFile log;
  ASSERT_TRUE(log.open(path()));
  log.writeHeader();
  log.endLine(); // the record is cleared
  // With false as the last argument the line is only held back, and each call replaces the one
  // before, so d4 and d5 leave no trace.
  log.logMove(1, "d4", nullptr, false);
  log.logMove(2, "d5", nullptr, false);
  log.logMove(3, "c4", nullptr, false);
  EXPECT_EQ(log.pendingLine(), "2. c4          ");
  log.writeHeader();
  EXPECT_EQ(test::readFile(path()), HEADER + "\n2. c4          \n" + HEADER);
  // Nothing is pending after the header, so closing adds a bare newline.
  log.close();
  EXPECT_EQ(test::readFile(path()), HEADER + "\n2. c4          \n" + HEADER + "\n");
}

TEST_F(GameLogFileTest, PendingLineIsWrittenBeforeTextAndAtClose) {
  GameLogFile log;
  ASSERT_TRUE(log.open(path()));
  log.logMove(1, "e4", nullptr, false);
  log.writeLoadedFromDisk("/home/ann/games/endgame.fen");
  log.logMove(1, "Kd2", nullptr, false);
  // Here a move is pending, and closing writes it with its newline but adds no empty line after
  // it.
  log.close();
  EXPECT_EQ(test::readFile(path()), "1. e4          \n=== /home/ann/games/endgame.fen loaded from disk ===\n"
                                    "1. Kd2         \n");
}

TEST_F(GameLogFileTest, OpeningAgainReplacesTheOldLog) {
  test::writeFile(path(), "a log of an earlier run\n");
  {
    GameLogFile log;
    ASSERT_TRUE(log.open(path()));
    log.writeHeader();
  }
  EXPECT_EQ(test::readFile(path()), HEADER + "\n");
}

TEST_F(GameLogFileTest, LogThatCannotBeOpenedWritesNothing) {
  GameLogFile log;
  // A missing parent folder makes open fail and is not created, as the last check confirms.
  EXPECT_FALSE(log.open(folder / "missing" / GameLogFile::FILE_NAME));
  EXPECT_FALSE(log.open(std::filesystem::path()));
  EXPECT_FALSE(log.isOpen());
  log.writeHeader();
  log.logMove(1, "e4", nullptr, true);
  // Even with true as the last argument the line stays pending, because there is no file to take
  // it.
  EXPECT_EQ(log.pendingLine(), "1. e4          ");
  log.close();
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

} // namespace
} // namespace tarn
