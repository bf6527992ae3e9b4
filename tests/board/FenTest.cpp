/*
 * Checks that FEN text and Position convert into each other, and that unusable text is refused
 * with a message while the position stays as it was. Reading is compared with hand-written tables;
 * writing starts from played moves or states set by hand. expectSamePosition joins the two
 * directions: a position reached by playing moves must match one built from text, including keys
 * and derived bitboards. The ReadFen success test makes successive reads on one stream, so where a
 * read stops decides what the next one sees. Random games then repeat the round trip on positions
 * nobody picked by hand.
 */
#include "board/Fen.h"

#include "RandomGames.h"
#include "board/EngineMoveText.h"
#include "board/MakeMove.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

namespace tarn {
namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Board, rule state, keys and the derived state agree. Castled states (3, 4)
// and "no castling" (5) differ only for the evaluation, not in FEN, so the
// castling rights are compared.
void expectSamePosition(const Position& a, const Position& b, const std::string& context) {
  // This form of std::equal takes its length from a.board alone, which is enough because both
  // boards have the same array type.
  EXPECT_TRUE(std::equal(std::begin(a.board), std::end(a.board), std::begin(b.board))) << context;
  EXPECT_EQ(a.sideToMove, b.sideToMove) << context;
  // The colours serve as indices into two-element arrays, so the loop relies on BLACK coming
  // directly before WHITE.
  for (int side = BLACK; side <= WHITE; ++side) {
    EXPECT_EQ(canCastleKingside(a.castleState[side]), canCastleKingside(b.castleState[side])) << context;
    EXPECT_EQ(canCastleQueenside(a.castleState[side]), canCastleQueenside(b.castleState[side])) << context;
    EXPECT_EQ(a.doubleStepSquare[side], b.doubleStepSquare[side]) << context;
    EXPECT_EQ(a.kingSquare[side], b.kingSquare[side]) << context;
    EXPECT_EQ(a.material[side], b.material[side]) << context;
    // Occupancy follows from the board, so a mismatch here while the boards agree points to the
    // derived state and not to the placement of the pieces.
    EXPECT_EQ(a.occupied[side], b.occupied[side]) << context;
    EXPECT_EQ(a.occupiedR90[side], b.occupiedR90[side]) << context;
  }
  EXPECT_EQ(a.key, b.key) << context;
  EXPECT_EQ(a.pawnKey, b.pawnKey) << context;
}

TEST(SetFromFen, StartTextGivesTheStartPosition) {
  Position position;
  MakeMove(position, ParseEngineMove(position, "e2e4")); // something to overwrite
  ASSERT_EQ(SetFromFen(position, START), 1);
  const Position start;
  expectSamePosition(position, start, START);
  // expectSamePosition looks at castling through the two predicates, so the exact state values are
  // pinned here.
  EXPECT_EQ(position.castleState[WHITE], CASTLE_BOTH);
  EXPECT_EQ(position.castleState[BLACK], CASTLE_BOTH);
  // The e2e4 played above left a key in the history. Reading must clear it, or the new position
  // would carry a move from the game before it.
  EXPECT_TRUE(position.keyHistory.empty());
  EXPECT_EQ(position.checkState, CHECK_UNKNOWN);
}

// Rights and en-passant squares that the board cannot support are dropped without making the text
// invalid, so every row must return 1. With the white king on f1, "KQq" loses both white rights,
// while Black keeps the queenside one because a8 and e8 are still occupied by rook and king.
TEST(SetFromFen, ReadsRuleState) {
  const struct {
    const char* fen;
    int castleWhite, castleBlack;
    // These hold the square where the pawn stands now, not the one written in the text: d3 with
    // Black to move gives D4 for White. In the last row a pawn does stand on e4, but a knight
    // fills e3, so no pawn can just have passed over it and the field is dropped.
    int doubleStepWhite, doubleStepBlack;
    int sideToMove;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", CASTLE_KINGSIDE_ONLY, CASTLE_NONE, NO_SQUARE, NO_SQUARE, WHITE},
      {"r3k3/8/8/8/8/8/8/R3K3 B Qq - 0 1", CASTLE_QUEENSIDE_ONLY, CASTLE_QUEENSIDE_ONLY, NO_SQUARE, NO_SQUARE, BLACK},
      {"r3k2r/8/8/8/8/8/8/R3K2R W kqKQ - 0 1", CASTLE_BOTH, CASTLE_BOTH, NO_SQUARE, NO_SQUARE, WHITE},
      // Repeated letters are a set, not a sum.
      {"r3k2r/8/8/8/8/8/8/R3K2R w KKQQkkqq - 0 1", CASTLE_BOTH, CASTLE_BOTH, NO_SQUARE, NO_SQUARE, WHITE},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KKKK - 0 1", CASTLE_KINGSIDE_ONLY, CASTLE_NONE, NO_SQUARE, NO_SQUARE, WHITE},
      // A right whose king or rook is not at home cannot be used and is dropped.
      {"4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1", CASTLE_NONE, CASTLE_NONE, NO_SQUARE, NO_SQUARE, WHITE},
      {"r3k3/8/8/8/8/8/8/R4K1R w KQq - 0 1", CASTLE_NONE, CASTLE_QUEENSIDE_ONLY, NO_SQUARE, NO_SQUARE, WHITE},
      {"4k2r/8/8/8/8/8/8/R3K3 w KQk - 0 1", CASTLE_QUEENSIDE_ONLY, CASTLE_KINGSIDE_ONLY, NO_SQUARE, NO_SQUARE, WHITE},
      // The en-passant square names the square passed over; the pawn is one further.
      {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", CASTLE_NONE, CASTLE_NONE, D4, NO_SQUARE, BLACK},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", CASTLE_NONE, CASTLE_NONE, NO_SQUARE, D5, WHITE},
      // An en-passant square with no pawn in front of it cannot be used and is dropped.
      {"4k3/8/8/8/8/8/8/4K3 b - e3 0 1", CASTLE_NONE, CASTLE_NONE, NO_SQUARE, NO_SQUARE, BLACK},
      {"4k3/8/8/8/4P3/4N3/8/4K3 b - e3 0 1", CASTLE_NONE, CASTLE_NONE, NO_SQUARE, NO_SQUARE, BLACK},
  };
  for (const auto& c : cases) {
    Position position;
    ASSERT_EQ(SetFromFen(position, c.fen), 1) << c.fen;
    EXPECT_EQ(position.castleState[WHITE], c.castleWhite) << c.fen;
    EXPECT_EQ(position.castleState[BLACK], c.castleBlack) << c.fen;
    EXPECT_EQ(position.doubleStepSquare[WHITE], c.doubleStepWhite) << c.fen;
    EXPECT_EQ(position.doubleStepSquare[BLACK], c.doubleStepBlack) << c.fen;
    EXPECT_EQ(position.sideToMove, c.sideToMove) << c.fen;
    EXPECT_EQ(position.reversibleCount, 0) << c.fen;
  }
}

// Fields may be separated by runs of blanks and tabs, and reading ends after the fourth. Digits
// within a rank add up, so "44" is a full empty rank, and in "08" the zero adds no squares.
TEST(SetFromFen, AcceptsLooseLayouts) {
  const struct {
    const char* fen;
    const char* written; // WriteFen of the result, without counters
  } cases[] = {
      {"k7/8/K7/8/8/8/8/8 w - - 57 80", "k7/8/K7/8/8/8/8/8 w - -"},
      {"  \tk7/8/K7/8/8/8/8/8   b\t-  -", "k7/8/K7/8/8/8/8/8 b - -"},
      {"k7/8/K7/8/8/8/8/8 w - - trailing words are not read", "k7/8/K7/8/8/8/8/8 w - -"},
      {"k7/8/K7/8/8/8/8/44 w - -", "k7/8/K7/8/8/8/8/8 w - -"},
      {"k7/8/K7/8/8/8/8/08 w - -", "k7/8/K7/8/8/8/8/8 w - -"},
  };
  for (const auto& c : cases) {
    Position position;
    ASSERT_EQ(SetFromFen(position, c.fen), 1) << c.fen;
    // Comparing the written text shows that loose input leaves no trace: "44" and "08" both come
    // back as "8".
    EXPECT_EQ(WriteFen(position, false), c.written) << c.fen;
  }
}

// Each row fixes which message wins, and so the order of the checks. The sixteen-queen row also
// has a queen on e4 attacking a8 with White to move, yet it must report the piece count, so that
// test comes before the one for check. Eight complete ranks without a following blank still count
// as unfinished placement, and a tab ends the placement just as a space does.
TEST(SetFromFen, RejectsBadTextAndLeavesThePositionAlone) {
  const struct {
    const char* fen;
    // Holds the variable part of the message; the prefix and the full stop are added in the
    // comparison below.
    const char* error;
  } cases[] = {
      {"", "the text ends inside the piece placement"},
      {"   ", "the text ends inside the piece placement"},
      {"x7/8/8/8/8/8/8/8 w - -", "unknown character in the piece placement"},
      {"k7/8/K7/8/8/8/8/8_w - -", "unknown character in the piece placement"},
      {"k7/8/K7/8/8/8/8/8", "the text ends inside the piece placement"},
      {"k7/8/K7/8/8/8/8/8 ", "the side to move must be w or b"},
      {"k7/8/K7/8/8/8/8/8 x - -", "the side to move must be w or b"},
      {"k7/8/K7/8/8/8/8/8 w", "the castling field is missing"},
      {"k7/8/K7/8/8/8/8/8 w -", "the en-passant field is missing"},
      {"k7/8/K7/8/8/8/8/8 w KQ", "the en-passant field is missing"},
      {"k7/8/K7/8/8/8/8/8 w KX -", "invalid castling field"},
      {"k7/8/K7/8/8/8/8/8 w 1 -", "invalid castling field"},
      {"k7/8/K7/8/8/8/8/8 w - x3", "invalid en-passant square"},
      {"k7/8/K7/8/8/8/8/8 w - e", "invalid en-passant square"},
      {"k7/8/K7/8/8/8/8/8 w - e9", "invalid en-passant square"},
      // The passed-over square lies on the sixth rank when White is to move, the third when Black is.
      {"k7/8/K7/8/8/8/8/8 w - e3", "the en-passant square is not on the rank that fits the side to move"},
      {"k7/8/K7/8/8/8/8/8 b - e6", "the en-passant square is not on the rank that fits the side to move"},
      {"k7/8/K7/8/8/8/8/8 w - e1", "the en-passant square is not on the rank that fits the side to move"},
      // A rank may not count past its eighth square, with digits or letters.
      {"9/k7/K7/8/8/8/8/8 w - -", "a rank has more than eight squares"},
      {"k7p/8/K7/8/8/8/8/8 w - -", "a rank has more than eight squares"},
      {"k7/8/K7/8/8/8/8/ppppppppp w - -", "a rank has more than eight squares"},
      {"k7/8/K7/8/8/8/8/99999999999999999999 w - -", "a rank has more than eight squares"},
      {"k7/8/K7/8/8/8/8/8p w - -", "a rank has more than eight squares"},
      // Nor stop short of it, and none may be left out.
      {"rnbqkbn/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - -", "rank 8 has 7 squares"},
      {"k2/8/K7/8/8/8/8/8 w - -", "rank 8 has 3 squares"},
      {"k7/8/K3P/8/8/8/8/8 w - -", "rank 6 has 5 squares"},
      {"k7/8/K7//8/8/8/8 w - -", "rank 5 has 0 squares"},
      {"k7/8/K7/8/8/8/8/7 w - -", "rank 1 has 7 squares"},
      {"k7/8/K7/8/8/8/8/ w - -", "rank 1 is missing"},
      {"k7/8/K7 w - -", "rank 5 is missing"},
      {"k7/8/K7/8/8/8/8 w - -", "rank 1 is missing"},
      {"k7/8/K7/8/8/8/8/\t8 w - -", "rank 1 is missing"},
      // Positions the rest of the program cannot play.
      {"8/8/K7/8/8/8/8/8 w - -", "each side must have exactly one king"},
      {"k7/8/8/8/8/8/8/8 w - -", "each side must have exactly one king"},
      {"kk6/8/K7/8/8/8/8/8 w - -", "each side must have exactly one king"},
      {"k7/8/K7/8/8/8/8/4K3 w - -", "each side must have exactly one king"},
      {"k7/8/K7/8/8/8/8/P7 w - -", "a pawn stands on the first or last rank"},
      {"k6p/8/K7/8/8/8/8/8 w - -", "a pawn stands on the first or last rank"},
      {"k7/1Q6/K7/8/8/8/8/8 w - -", "the side not to move is in check"},
      {"k7/8/K7/8/8/8/8/r7 b - -", "the side not to move is in check"},
      {"kK6/8/8/8/8/8/8/8 w - -", "the side not to move is in check"},
      {"k7/8/K7/8/QQQQQQQQ/QQQQQQQQ/8/8 w - -", "a side has more than sixteen pieces"},
  };
  for (const auto& c : cases) {
    Position position;
    // Moves away from the start position first, so that a failed read which resets the position
    // would be noticed as well as one which fills it halfway.
    MakeMove(position, ParseEngineMove(position, "g1f3"));
    const Position before = position;
    std::string error;
    EXPECT_EQ(SetFromFen(position, c.fen, error), 0) << c.fen;
    EXPECT_EQ(error, std::string("Invalid FEN: ") + c.error + ".") << c.fen;
    expectSamePosition(position, before, c.fen);
    // expectSamePosition does not cover the history, so it is compared separately.
    EXPECT_EQ(position.keyHistory, before.keyHistory) << c.fen;
    // The overload without an error string must reach the same verdict.
    EXPECT_EQ(SetFromFen(position, c.fen), 0) << c.fen;
  }
}

// Each text is copied into a buffer of exactly its length (no terminator), so
// that the address sanitizer reports any read past its end.
TEST(SetFromFen, NeverReadsPastTheText) {
  // All four texts are complete positions. The third stops right after the en-passant field, so
  // the end of the buffer coincides with the end of the last field.
  const std::string texts[] = {START, "4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -",
                               "k7/8/K7/8/8/8/8/8 w - e6"};
  for (const std::string& text : texts) {
    // The upper bound is inclusive, so the run goes from the empty text through every prefix to
    // the whole text.
    for (std::size_t length = 0; length <= text.size(); ++length) {
      const auto buffer = std::make_unique<char[]>(length ? length : 1);
      std::copy(text.begin(), text.begin() + std::ptrdiff_t(length), buffer.get());
      Position position;
      const int result = SetFromFen(position, std::string_view(buffer.get(), length));
      // Only the complete four fields make a position.
      const auto fields = std::count(text.begin(), text.begin() + std::ptrdiff_t(length), ' ');
      // Fewer than three spaces means the en-passant field has not begun, so the read must fail.
      // From three spaces on, the prefix may still end before or inside that field, so the result
      // is left open and the read itself is the test.
      if (fields < 3) {
        EXPECT_EQ(result, 0) << text.substr(0, length);
      }
    }
  }
  Position position;
  // The fourth field is followed by a very long tail, which must neither be rejected nor change
  // the result.
  EXPECT_EQ(SetFromFen(position, std::string(START) + std::string(100000, ' ') + "x"), 1);
  EXPECT_EQ(SetFromFen(position, std::string(100000, ' ')), 0);
  // The second digit already takes the rank from 8 to 16 squares, so the text fails there however
  // long it is.
  EXPECT_EQ(SetFromFen(position, std::string(100000, '8')), 0);
}

// The counters are written as "0 1" whatever was played: five half-moves of knights and rook still
// give "0 1". In that row the rook is back on h1, but the K right stays lost, so the field reads
// "Qkq".
TEST(WriteFen, WritesTheFourFieldsAndConstantCounters) {
  const struct {
    const char* moves; // played from the start position, engine form
    const char* fen;
  } cases[] = {
      {"", START},
      {"e2e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"},
      {"e2e4 c7c5 g1f3", "rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 0 1"},
      {"e2e4 c7c5", "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 1"},
      {"g1f3 g8f6 h1g1 b8c6 g1h1", "r1bqkb1r/pppppppp/2n2n2/8/8/5N2/PPPPPPPP/RNBQKB1R b Qkq - 0 1"},
      {"e2e4 e7e5 g1f3 g8f6 f1c4 f8c5 e1g1", "rnbqk2r/pppp1ppp/5n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 0 1"},
  };
  for (const auto& c : cases) {
    Position position;
    std::istringstream moves(c.moves);
    // Extraction fails at the end of the text, which ends the loop; for the empty string it fails
    // at once and the start position is written.
    for (std::string text; moves >> text;) {
      const Move move = ParseEngineMove(position, text);
      // Stops the test here because MakeMove accepts a null move and would merely pass the turn,
      // which would make the later text mismatch hard to trace.
      ASSERT_FALSE(move.isNull()) << text;
      MakeMove(position, move);
    }
    EXPECT_EQ(WriteFen(position, true), c.fen) << c.moves;
    Position read;
    ASSERT_EQ(SetFromFen(read, c.fen), 1) << c.fen;
    // The text must rebuild what the moves produced, keys included. In the castling row White's
    // states differ, castled against no rights, which is why the helper compares rights.
    expectSamePosition(read, position, c.fen);
  }
}

// The letters come out in the order KQkq, White's first, and a single dash stands for no rights on
// either side.
TEST(WriteFen, CastlingFieldFromEachState) {
  const struct {
    int white, black;
    const char* field;
  } cases[] = {
      {CASTLE_BOTH, CASTLE_BOTH, "KQkq"},
      {CASTLE_QUEENSIDE_ONLY, CASTLE_KINGSIDE_ONLY, "Qk"},
      {CASTLE_KINGSIDE_ONLY, CASTLE_QUEENSIDE_ONLY, "Kq"},
      {CASTLE_NONE, CASTLE_BOTH, "kq"},
      {CASTLED_KINGSIDE, CASTLED_QUEENSIDE, "-"},
      {CASTLE_NONE, CASTLE_NONE, "-"},
  };
  for (const auto& c : cases) {
    Position position;
    // The board stays at the start position with kings and rooks at home. Rows that expect a dash
    // or missing letters therefore show that the field is taken from castleState and not worked
    // out from the squares.
    position.castleState[WHITE] = c.white;
    position.castleState[BLACK] = c.black;
    EXPECT_EQ(WriteFen(position, false),
              std::string("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w ") + c.field + " -");
  }
}

TEST(WriteFen, LoneKingsAndWritePosition) {
  Position position;
  ASSERT_EQ(SetFromFen(position, "7k/8/8/8/8/8/8/K7 w - -"), 1);
  EXPECT_EQ(WriteFen(position, true), "7k/8/8/8/8/8/8/K7 w - - 0 1");
  std::ostringstream out;
  WritePosition(out, position);
  // WritePosition gives the same text as WriteFen with counters and adds no line end.
  EXPECT_EQ(out.str(), "7k/8/8/8/8/8/8/K7 w - - 0 1");
}

TEST(ReadFen, ReadsFourFieldsAndLeavesTheRest) {
  // Four records share one stream, with different tails and line ends. The getline calls stand for
  // a caller that handles the rest of a line before asking for the next position.
  std::istringstream in("  rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR   b KQkq e3 0 1\n"
                        "4k3/8/8/8/8/8/8/4K2R w K - bm Rh8+; id \"x\";\r\n"
                        "7k/8/8/8/8/8/8/K7 b - -\r\n"
                        "7k/8/8/8/8/8/8/K7 w - -");
  Position position;
  ASSERT_TRUE(ReadFen(in, position));
  EXPECT_EQ(WriteFen(position, false), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3");
  std::string rest;
  std::getline(in, rest);
  // The blank after the fourth field is consumed too: the rest is "0 1" without a leading space.
  EXPECT_EQ(rest, "0 1");

  ASSERT_TRUE(ReadFen(in, position));
  EXPECT_EQ(WriteFen(position, false), "4k3/8/8/8/8/8/8/4K2R w K -");
  std::getline(in, rest);
  // std::getline removes the newline but keeps the carriage return, so the caller sees it at the
  // end of the rest.
  EXPECT_EQ(rest, "bm Rh8+; id \"x\";\r");

  // A line that ends after the fourth field, with a Windows line end.
  ASSERT_TRUE(ReadFen(in, position));
  EXPECT_EQ(WriteFen(position, false), "7k/8/8/8/8/8/8/K7 b - -");
  // The last line needs no line end.
  ASSERT_TRUE(ReadFen(in, position));
  EXPECT_EQ(WriteFen(position, false), "7k/8/8/8/8/8/8/K7 w - -");
  // With the stream used up, the read reports failure, which lets a caller loop until ReadFen
  // returns false.
  EXPECT_FALSE(ReadFen(in, position));
}

// Besides bad contents, the list has a first field of 500 characters and a fourth of 300, so
// overlong words must be refused like other bad text.
TEST(ReadFen, FailsOnBadTextAndKeepsThePosition) {
  const std::string bad[] = {"",
                             "\n",
                             "x7/8/8/8/8/8/8/8 w - -\n",
                             "7k/8/8/8/8/8/8/K7 w\n",
                             "7k/8/8/8/8/8/8/K6 w - -\n",
                             "7k/8/8/8/8/8/K7 w - - 0 1\n",
                             std::string(500, 'k') + " w - -\n",
                             "7k/8/8/8/8/8/8/K7 w - " + std::string(300, 'e')};
  for (const std::string& text : bad) {
    std::istringstream in(text);
    Position position;
    EXPECT_FALSE(ReadFen(in, position)) << text;
    // The position was default constructed, so after a refused read it must still equal the start
    // position.
    expectSamePosition(position, Position(), text);
  }
}

// Every position of random games written as FEN and read back is the same
// position, and writes the same text again.
TEST(Fen, RoundTripOverRandomGames) {
  constexpr int GAMES_PER_START = 2;
  constexpr int MAX_PLIES = 200;
  // The fixed seed gives the same random numbers on each run, so a failing game can be repeated.
  std::mt19937 random(7);
  for (const std::string& fen : test::PerftSuiteFens()) {
    for (int game = 0; game < GAMES_PER_START; ++game) {
      Position position;
      ASSERT_EQ(SetFromFen(position, fen), 1) << fen;
      for (int ply = 0; ply < MAX_PLIES; ++ply) {
        const std::string text = WriteFen(position, true);
        // The bound leaves room to spare: at most 64 characters for squares and 7 slashes make 71,
        // and " w KQkq e3 0 1" adds 14, which gives 85.
        ASSERT_LE(text.size(), 127u);
        Position read;
        ASSERT_EQ(SetFromFen(read, text), 1) << text;
        // position carries state updated move by move, while read was built from text alone, so
        // this also tests the updating done by MakeMove.
        expectSamePosition(read, position, text);
        ASSERT_EQ(WriteFen(read, true), text);
        const Move move = test::RandomLegalMove(position, random);
        // A null move means there is nothing left to play. Making it would pass the turn and
        // continue a finished game.
        if (move.isNull()) break;
        MakeMove(position, move);
      }
    }
  }
}

} // namespace
} // namespace tarn
