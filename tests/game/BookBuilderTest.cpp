// The book builder: style families, the records made from lines and games,
// and files built from them.

#include "BookTestSupport.h"

#include "game/BookBuilder.h"
#include "game/OpeningBook.h"

#include <fstream>
#include <map>

namespace tarn::test {
namespace {

std::vector<Move> MovesOf(const std::string& text) {
  Position position;
  std::vector<Move> moves;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    const Move move = ParseEngineMove(position, word);
    EXPECT_FALSE(move.isNull()) << word;
    if (move.isNull()) break;
    MakeMove(position, move);
    moves.push_back(move);
  }
  return moves;
}

// ---------------------------------------------------------------- styles

TEST(BookStyleFamilies, FirstTwoMovesDecide) {
  const std::pair<const char*, int> cases[] = {
      {"e2e4 e7e5 g1f3", STYLE_OPEN_GAME},
      {"e2e4 c7c5", STYLE_SEMI_OPEN},
      {"e2e4 e7e6 d2d4 d7d5", STYLE_SEMI_OPEN},
      {"d2d4 d7d5 c2c4", STYLE_CLOSED},
      {"d2d4 f7f5", STYLE_CLOSED},
      {"d2d4 g8f6 c2c4 g7g6", STYLE_INDIAN},
      {"d2d4 g7g6", STYLE_INDIAN},
      {"d2d4 c7c5", STYLE_INDIAN},
      {"c2c4 e7e5", STYLE_FLANK},
      {"g1f3 d7d5 d2d4", STYLE_FLANK},
      {"b2b3", STYLE_FLANK},
      {"e2e4", STYLE_NONE},
      {"d2d4", STYLE_NONE},
      {"", STYLE_NONE},
  };
  for (const auto& [moves, style] : cases) EXPECT_EQ(OpeningStyleOf(MovesOf(moves)), style) << moves;
}

// ---------------------------------------------------------------- records

// The start position's records of a builder, by move.
std::map<std::string, BookRecord> StartRecords(const std::vector<BookEntry>& entries, int style = 0) {
  const Position start;
  std::map<std::string, BookRecord> records;
  for (const BookEntry& entry : entries) {
    if (entry.key != start.key || entry.style != style) continue;
    Position copy = start;
    MoveGenerator generator(copy, 0);
    Move list[MAX_MOVES];
    GenerateMoves(generator, list, true);
    for (const BookRecord& record : entry.records) records[MoveToEngineText(list[record.moveIndex])] = record;
  }
  return records;
}

void AddGames(BookBuilder& builder, const std::string& moves, int count, GameOutcome outcome, int rating) {
  // Games that differ after the opening, so that none is a duplicate.
  const char* tails[] = {"a7a6", "h7h6", "a7a5", "h7h5", "b7b6", "g7g6", "b7b5", "g7g5"};
  for (int i = 0; i < count; ++i) {
    auto line = MovesOf(moves + " g1f3 " + tails[i]);
    EXPECT_TRUE(builder.AddGame(line, outcome, rating, rating));
  }
}

TEST(BookBuilderRecords, WeightResultFactorAndClass) {
  BookBuilder builder; // at least 3 games, 3 % share
  AddGames(builder, "e2e4 e7e5", 4, GameOutcome::WHITE_WINS, 2400);
  AddGames(builder, "e2e4 e7e5", 2, GameOutcome::DRAW, 2400);
  AddGames(builder, "a2a3 e7e5", 3, GameOutcome::BLACK_WINS, 1500); // played and lost
  AddGames(builder, "h2h4 e7e5", 2, GameOutcome::WHITE_WINS, 2400); // too few games
  EXPECT_TRUE(builder.AddOpeningLine("Queen's Pawn Game", MovesOf("d2d4 d7d5")));

  const auto records = StartRecords(builder.GeneralEntries());
  ASSERT_EQ(records.size(), 3u);
  ASSERT_FALSE(records.contains("h2h4"));
  struct Expected {
    const char* move;
    int weight, recordClass, result;
    float factor;
  };
  const Expected expected[] = {
      // 10 of 12 half-points with two extra draws: 12 of 16 half-points over 8 games, +50; rated 2400: +4.
      {"e2e4", 6, BOOK_SCORED_CLASS, 50, 4.0f},
      // 0 + 2 of 10 half-points: -60, a 20 % score over 3 games: never; rated 1500: -5.
      {"a2a3", 3, BOOK_NEVER_CLASS, -60, -5.0f},
      // A named line without games: even, +4 for the theory.
      {"d2d4", 1, BOOK_SCORED_CLASS, 0, 4.0f},
  };
  for (const Expected& e : expected) {
    const BookRecord& record = records.at(e.move);
    EXPECT_EQ(record.weightValue(), e.weight) << e.move;
    EXPECT_EQ(record.classValue(), e.recordClass) << e.move;
    EXPECT_EQ(record.result, e.result) << e.move;
    EXPECT_EQ(record.factor, e.factor) << e.move;
  }

  // Written and probed: a2a3 and h2h4 never come, e2e4 more often than d2d4.
  BookFolder folder;
  folder.writeBook("book.bin", builder.GeneralEntries());
  BookRandom random(99);
  OpeningBook book(folder.folder, folder.sink(), random.source());
  std::map<std::string, int> drawn;
  for (int i = 0; i < 400; ++i) ++drawn[MoveToEngineText(book.Probe(Position(), 0))];
  EXPECT_EQ(drawn.size(), 2u);
  EXPECT_GT(drawn["e2e4"], 2 * drawn["d2d4"]);
  EXPECT_GT(drawn["d2d4"], 0);
}

TEST(BookBuilderRecords, RareMovesSharesAndLargeWeights) {
  BookBuilder builder;
  for (int i = 0; i < 600; ++i) builder.AddOpeningLine("King's Pawn", MovesOf("e2e4"));
  for (int i = 0; i < 300; ++i) builder.AddOpeningLine("Queen's Pawn", MovesOf("d2d4"));
  for (int i = 0; i < 20; ++i) builder.AddOpeningLine("Flank", MovesOf("b2b3")); // 2 % of the lines
  const auto records = StartRecords(builder.GeneralEntries());
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records.at("e2e4").weightValue(), 255);
  EXPECT_EQ(records.at("d2d4").weightValue(), 127);
  EXPECT_EQ(records.at("e2e4").flags & BOOK_WEIGHT_SCALE, 0);
}

TEST(BookBuilderRecords, TrapsAndDuplicateGamesAreNotTaken) {
  BookBuilder builder;
  EXPECT_FALSE(builder.AddOpeningLine("Barnes Opening: Fool's Mate", MovesOf("f2f3 e7e5 g2g4 d8h4")));
  EXPECT_FALSE(builder.AddOpeningLine("Ruy Lopez: Noah's Ark Trap", MovesOf("e2e4 e7e5")));
  EXPECT_TRUE(builder.AddOpeningLine("Mateus Gambit", MovesOf("e2e4 e7e5"))); // "Mate" only as a word
  const auto game = MovesOf("e2e4 e7e5 g1f3");
  EXPECT_TRUE(builder.AddGame(game, GameOutcome::DRAW, 0, 0));
  EXPECT_FALSE(builder.AddGame(game, GameOutcome::DRAW, 0, 0));
  EXPECT_TRUE(builder.AddGame(game, GameOutcome::WHITE_WINS, 0, 0));
  const auto records = StartRecords(builder.GeneralEntries());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records.at("e2e4").weightValue(), 3); // one line and two games
}

TEST(BookBuilderRecords, StylesHoldTheirFamiliesOnly) {
  BookBuilder builder;
  builder.AddOpeningLine("Italian Game", MovesOf("e2e4 e7e5 g1f3 b8c6 f1c4"));
  builder.AddOpeningLine("Sicilian Defense", MovesOf("e2e4 c7c5 g1f3"));
  builder.AddOpeningLine("Queen's Gambit", MovesOf("d2d4 d7d5 c2c4"));
  builder.AddOpeningLine("King's Indian Defense", MovesOf("d2d4 g8f6 c2c4 g7g6"));
  builder.AddOpeningLine("English Opening", MovesOf("c2c4 e7e5"));
  const auto styles = builder.StyleEntries();
  const std::pair<int, const char*> firstMoves[] = {
      {STYLE_OPEN_GAME, "e2e4"}, {STYLE_SEMI_OPEN, "e2e4"}, {STYLE_CLOSED, "d2d4"},
      {STYLE_INDIAN, "d2d4"},    {STYLE_FLANK, "c2c4"},
  };
  for (const auto& [style, move] : firstMoves) {
    const auto records = StartRecords(styles, style);
    ASSERT_EQ(records.size(), 1u) << style;
    EXPECT_TRUE(records.contains(move)) << style;
  }
  EXPECT_EQ(StartRecords(builder.GeneralEntries()).size(), 3u);

  // Built and probed: after 1.e4 style 1 answers e7e5 and style 2 c7c5.
  BookFolder folder;
  folder.writeBook("book.bin", builder.GeneralEntries());
  folder.writeBook("styles.bin", styles);
  BookRandom random(5);
  OpeningBook book(folder.folder, folder.sink(), random.source());
  const Position afterE4 = PositionAfter("e2e4");
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(MoveToEngineText(book.Probe(afterE4, STYLE_OPEN_GAME)), "e7e5");
    EXPECT_EQ(MoveToEngineText(book.Probe(afterE4, STYLE_SEMI_OPEN)), "c7c5");
    // A style with nothing here falls back to the general book.
    EXPECT_NE(book.Probe(afterE4, STYLE_INDIAN), NO_MOVE);
  }
  EXPECT_TRUE(folder.warnings.empty());
}

// ---------------------------------------------------------------- source files

TEST(BookBuilderSources, OpeningLinesInEngineTextOrSan) {
  BookFolder folder;
  const auto write = [&](const std::string& name, const std::string& text) {
    return folder.write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
  };
  const auto uci = write("uci.tsv", "eco\tname\tpgn\tuci\tepd\n"
                                    "C50\tItalian Game\t1. e4 e5 2. Nf3 Nc6 3. Bc4\te2e4 e7e5 g1f3 b8c6 f1c4\tx\n"
                                    "B20\tBroken\t1. e4 e5\te2e4 e2e4\tx\n"
                                    "B21\tShort\n"
                                    "C00\tFrench Defense\t1. e4 e6\te2e4 e7e6\tx\r\n");
  const auto san = write("san.tsv", "eco\tname\tpgn\n"
                                    "C50\tItalian Game\t1. e4 e5 2. Nf3 Nc6 3. Bc4\n"
                                    "B20\tBroken\t1. e4 Ke5\n"
                                    "C00\tFrench Defense\t1. e4 e6\n");
  const auto bad = write("bad.tsv", "eco\tmoves\nA00\te2e4\n");
  for (const auto& path : {uci, san}) {
    BookBuilder builder;
    BookBuildReport report;
    std::string error;
    ASSERT_TRUE(AddOpeningLinesFile(builder, path, report, error)) << error;
    EXPECT_EQ(report.linesUsed, 2) << path;
    EXPECT_EQ(report.linesSkipped, int(report.problems.size()));
    EXPECT_GE(report.linesSkipped, 1);
    const auto records = StartRecords(builder.GeneralEntries());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.at("e2e4").weightValue(), 2);
  }
  BookBuilder builder;
  BookBuildReport report;
  std::string error;
  EXPECT_FALSE(AddOpeningLinesFile(builder, bad, report, error));
  EXPECT_NE(error.find("columns"), std::string::npos) << error;
  EXPECT_FALSE(AddOpeningLinesFile(builder, folder.folder / "missing.tsv", report, error));
}

TEST(BookBuilderSources, GamesFileTakesFinishedGamesFromTheStart) {
  BookBuilder builder;
  BookBuildReport report;
  std::string error;
  ASSERT_TRUE(AddGamesFile(builder, TARN_TEST_DATA_DIR "/book-games.pgn", report, error)) << error;
  // The first two games count; the third has no result in its movetext but
  // one in its tags, the fourth has no moves.
  EXPECT_EQ(report.gamesRead, 4);
  EXPECT_EQ(report.gamesUsed, 3);
  EXPECT_EQ(report.gamesSkipped, 1);
  const auto records = StartRecords(builder.GeneralEntries(), 0);
  EXPECT_TRUE(records.empty()); // one game per move is too few without a named line
}

TEST(BookBuilderSources, EveryRealGameIsRead) {
  // The repository's 1242 games: all but the set-up, unfinished, empty and
  // non-SAN games are taken, and the same game in two collections once.
  BookBuilder builder;
  BookBuildReport report;
  int files = 0;
  for (const char* folder : {"/pgn/lichess-cc0", "/pgn/pgn-viewer-examples", "/pgn/python-chess-tests"})
    for (const auto& item : std::filesystem::directory_iterator(std::string(TARN_DATA_DIR) + folder)) {
      if (item.path().extension() != ".pgn") continue;
      std::string error;
      ASSERT_TRUE(AddGamesFile(builder, item.path(), report, error)) << error;
      ++files;
    }
  EXPECT_EQ(files, 15);
  EXPECT_EQ(report.gamesRead, 1242);
  // 1213 finished games with legal moves from the start, and the null-move game up to its null move.
  EXPECT_EQ(report.gamesUsed + report.gamesDuplicate, 1214);
  EXPECT_GE(report.gamesDuplicate, 26); // 20 + 6 games appear twice
  for (const std::string& problem : report.problems)
    EXPECT_TRUE(problem.find("set-up") != std::string::npos || problem.find("no result") != std::string::npos ||
                problem.find("no moves") != std::string::npos || problem.find("uci-moves") != std::string::npos)
        << problem;
}

} // namespace
} // namespace tarn::test
