/*
 * Tests for writing moves as text and reading them back. Helpers turn a FEN into a position and an
 * engine-form string into a legal move, so table rows can be plain strings; parse results are
 * compared in engine form, with the empty string for no move. Tables cover single cases, then two
 * wider tests parse cut-off texts and replay random games, the latter needing the perft suite file
 * on disk.
 */
#include "board/Notation.h"

#include "RandomGames.h"
#include "board/Attacks.h"
#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "board/MakeMove.h"
#include "board/MoveGeneration.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <set>
#include <sstream>

namespace tarn {
namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The check is an EXPECT, so a rejected FEN records a failure and the test goes on with whatever
// SetFromFen left in the position. An ASSERT would not compile here, because it returns without a
// value.
Position positionFrom(const std::string& fen) {
  Position position;
  EXPECT_EQ(SetFromFen(position, fen), 1) << fen;
  return position;
}

// A legal move of the side to move given in engine form ("e2e4", "e7e8q").
Move legalMove(Position& position, const std::string& engineText) {
  const Move move = ParseEngineMove(position, engineText);
  EXPECT_FALSE(move.isNull()) << engineText << " is not legal in " << WriteFen(position, true);
  return move;
}

// The engine form of a parse result, "" for NO_MOVE.
std::string engineTextOf(const Move& move) { return move.isNull() ? "" : MoveToEngineText(move); }

TEST(SquareText, SquaresFromText) {
  const struct {
    std::string_view text;
    int square;
  } cases[] = {{"a8", A8},        {"h1", H1},        {"e4", E4},       {"i1", NO_SQUARE}, {"a9", NO_SQUARE},
               {"a0", NO_SQUARE}, {"E4", NO_SQUARE}, {"e", NO_SQUARE}, {"", NO_SQUARE}};
  for (const auto& c : cases) EXPECT_EQ(SquareFromText(c.text), c.square) << c.text;
}

// En passant is the case to watch: e5 to d6 is written with an x although d6 is empty, so the mark
// cannot come from the destination square alone. Castling is written as the king's own step,
// e1-g1, not as O-O.
TEST(MoveToCoordinateText, WritesOriginSeparatorDestinationAndPromotion) {
  const struct {
    const char* fen;
    const char* move;
    const char* text;
  } cases[] = {
      {START, "e2e4", "e2-e4"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "e5xd6"},
      {"3r3k/4P1pp/8/8/8/8/8/4K3 w - - 0 1", "e7d8q", "e7xd8=Q"},
      {"3r3k/4P1pp/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", "e7-e8=N"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "e1-g1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "e8-c8"},
  };
  for (const auto& c : cases) {
    Position position = positionFrom(c.fen);
    EXPECT_EQ(MoveToCoordinateText(legalMove(position, c.move)), c.text) << c.fen;
  }
  EXPECT_EQ(MoveToCoordinateText(NO_MOVE), "(null)");
}

struct SanCase {
  const char* name;
  const char* fen;
  const char* move;
  const char* san;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as SanCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const SanCase& c, std::ostream* out) { *out << c.name; }

class MoveToSanTest : public ::testing::TestWithParam<SanCase> {};

// The move comes in through the engine form, so a mistake shared by the SAN writer and reader
// still shows up against the text in the row.
TEST_P(MoveToSanTest, WritesSan) {
  const SanCase& c = GetParam();
  Position position = positionFrom(c.fen);
  const Move move = legalMove(position, c.move);
  EXPECT_EQ(MoveToSan(position, move), c.san);
  // What is written reads back as the same move.
  const Move parsed = ParseSan(position, position.sideToMove, MoveToSan(position, move));
  EXPECT_EQ(engineTextOf(parsed), c.move);
}

// The origin is added when another piece of the same type reaches the destination: the file if
// that settles it, else the rank, else both. With queens on a5, a1 and e1 heading for e5, e1 is
// alone on its file (Qee5), a5 is alone on its rank (Q5e5), and a1 shares a file with one and a
// rank with the other (Qa1e5). The lambda makes test names from the row names, so these must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveToSanTest,
    ::testing::Values(SanCase{"KnightMove", START, "g1f3", "Nf3"}, SanCase{"PawnDoubleStep", START, "e2e4", "e4"},
                      SanCase{"TwoKnightsByFile", "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "b1d2", "Nbd2"},
                      SanCase{"TwoKnightsOtherOne", "4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "f3d2", "Nfd2"},
                      SanCase{"TwoKnightsCapture", "4k3/8/8/8/8/5N2/3n4/1N2K3 w - - 0 1", "b1d2", "Nbxd2"},
                      SanCase{"BlackKnights", "1n2k3/8/5n2/8/8/8/8/4K3 b - - 0 1", "b8d7", "Nbd7"},
                      SanCase{"TwoRooksByRank", "4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3"},
                      SanCase{"TwoRooksOtherOne", "4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a5a3", "R5a3"},
                      SanCase{"TwoRooksSameRank", "4k3/8/8/8/8/8/8/R4RK1 w - - 0 1", "a1d1", "Rad1"},
                      SanCase{"ThreeQueensBoth", "8/7k/8/Q7/8/8/8/Q3Q2K w - - 0 1", "a1e5", "Qa1e5"},
                      SanCase{"ThreeQueensRank", "8/7k/8/Q7/8/8/8/Q3Q2K w - - 0 1", "a5e5", "Q5e5"},
                      SanCase{"ThreeQueensFile", "8/7k/8/Q7/8/8/8/Q3Q2K w - - 0 1", "e1e5", "Qee5"},
                      // The knight on f3 is pinned against the king, yet it still counts.
                      SanCase{"PinnedSecondKnightCounts", "4k3/8/8/7b/8/5N2/4K3/1N6 w - - 0 1", "b1d2", "Nbd2"},
                      SanCase{"PinnedBlackKnightCounts", "1n6/6k1/5n2/8/3B4/8/8/4K3 b - - 0 1", "b8d7", "Nbd7"},
                      SanCase{"OtherPieceTypeNeedsNothing", "4k3/8/8/8/5B2/8/8/1N2K3 w - - 0 1", "b1d2", "Nd2"},
                      SanCase{"CaptureMate", "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
                              "h5f7", "Qxf7#"},
                      SanCase{"CastlingCheck", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "O-O+"},
                      SanCase{"CastlingQueenside", "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", "O-O-O"},
                      SanCase{"BlackCastling", "r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "e8c8", "O-O-O"},
                      SanCase{"PromotionCaptureMate", "3r3k/4P1pp/8/8/8/8/8/4K3 w - - 0 1", "e7d8q", "exd8=Q#"},
                      SanCase{"UnderpromotionCheck", "3r3k/4P1pp/8/8/8/8/8/4K3 w - - 0 1", "e7e8r", "e8=R+"},
                      SanCase{"UnderpromotionKnight", "3r3k/4P1pp/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", "e8=N"},
                      SanCase{"EnPassant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6"},
                      SanCase{"BlackPawnCapture", "4k3/8/8/8/4p3/3P4/8/4K3 b - - 0 1", "e4d3", "exd3"},
                      SanCase{"KingCapture", "4k3/8/8/8/8/8/4q3/4K3 w - - 0 1", "e1e2", "Kxe2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MoveToSan, NullMove) {
  Position position;
  EXPECT_EQ(MoveToSan(position, NO_MOVE), "(null)");
}

struct ParseCase {
  const char* fen;
  int side; // -1: the side to move
  const char* text;
  const char* expected; // engine form, "" for NO_MOVE
};

// The d6 field is what makes the capture legal; the same board without it is used below as a
// rejected case.
constexpr const char* EN_PASSANT = "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1";
constexpr const char* PROMOTION = "3r3k/4P1pp/8/8/8/8/8/4K3 w - - 0 1";
constexpr const char* CASTLING = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
constexpr const char* TWO_KNIGHTS = "1n2k3/8/5n2/8/8/8/8/4K3 b - - 0 1";
// The bishop on d4 pins the knight on f6 to the king on g7, so of the two knights that reach d7
// just the one on b8 may go there.
constexpr const char* PINNED_KNIGHT = "1n6/6k1/5n2/8/3B4/8/8/4K3 b - - 0 1";
constexpr const char* THREE_QUEENS = "8/7k/8/Q7/8/8/8/Q3Q2K w - - 0 1";

// ParseSan gets the side as an argument, so a row can read a move for the player who is not on
// move: the Black rows on the start position give e7e5 although the FEN has White to move.
void checkParses(const std::vector<ParseCase>& cases) {
  for (const ParseCase& c : cases) {
    const Position position = positionFrom(c.fen);
    const int side = c.side < 0 ? position.sideToMove : c.side;
    EXPECT_EQ(engineTextOf(ParseSan(position, side, c.text)), c.expected) << '"' << c.text << "\" in " << c.fen;
  }
}

// Marks that do not change which move is meant are tolerated, such as a wrong or missing x, a
// hyphen or a leading P. Ambiguity is judged over legal moves, which is why Nd7 is enough when the
// other knight is pinned, although MoveToSan writes Nbd7 for the same move.
TEST(ParseSan, AcceptsLooseForms) {
  checkParses({
      {START, -1, "Nf3", "g1f3"},
      {START, -1, "Ng1-f3", "g1f3"},
      {START, -1, "Ng1xf3", "g1f3"},
      {START, -1, "Ng1f3", "g1f3"},
      {START, -1, "Nxf3", "g1f3"}, // a capture mark where there is none
      {START, -1, "Nf3+", "g1f3"},
      {START, -1, "Nf3!?", "g1f3"},
      {START, -1, "  \te4", "e2e4"},
      {START, -1, "Pe4", "e2e4"},
      {START, -1, "e2-e4", "e2e4"},
      {START, -1, "e2e4", "e2e4"},
      {START, -1, "e3", "e2e3"},
      {START, BLACK, "e5", "e7e5"},
      {START, BLACK, "Nf6", "g8f6"},
      {EN_PASSANT, -1, "exd6", "e5d6"},
      {EN_PASSANT, -1, "ed6", "e5d6"},
      {EN_PASSANT, -1, "Pxd6", "e5d6"},
      {EN_PASSANT, -1, "exd6e.p.", "e5d6"},
      {EN_PASSANT, -1, "e5xd6", "e5d6"},
      {PROMOTION, -1, "e8=Q", "e7e8q"},
      {PROMOTION, -1, "e8Q", "e7e8q"},
      {PROMOTION, -1, "e8=q", "e7e8q"},
      {PROMOTION, -1, "e8=N", "e7e8n"},
      {PROMOTION, -1, "e8n", "e7e8n"},
      {PROMOTION, -1, "exd8=R+", "e7d8r"},
      {PROMOTION, -1, "ed8B", "e7d8b"},
      {PROMOTION, -1, "e7e8=B", "e7e8b"},
      // Without a promotion letter the pawn becomes a queen.
      {PROMOTION, -1, "e8", "e7e8q"},
      {PROMOTION, -1, "exd8", "e7d8q"},
      {CASTLING, -1, "O-O", "e1g1"},
      {CASTLING, -1, "0-0", "e1g1"},
      {CASTLING, -1, "o-o-o", "e1c1"},
      {CASTLING, -1, "O-O+", "e1g1"},
      {CASTLING, -1, "O-O-O#", "e1c1"},
      {CASTLING, -1, "0-0-0!", "e1c1"},
      {CASTLING, -1, "Ke1g1", "e1g1"},
      {CASTLING, -1, "Ke1-g1", "e1g1"},
      {CASTLING, BLACK, "O-O", "e8g8"},
      {CASTLING, BLACK, "O-O-O", "e8c8"},
      {TWO_KNIGHTS, -1, "Nbd7", "b8d7"},
      {TWO_KNIGHTS, -1, "Nfd7", "f6d7"},
      {TWO_KNIGHTS, -1, "N8d7", "b8d7"},
      {TWO_KNIGHTS, -1, "N6d7", "f6d7"},
      {TWO_KNIGHTS, -1, "Nb8d7", "b8d7"},
      {PINNED_KNIGHT, -1, "Nd7", "b8d7"}, // the knight on f6 is pinned
      {THREE_QUEENS, -1, "Qa1e5", "a1e5"},
      {THREE_QUEENS, -1, "Qa1xe5", "a1e5"},
      {THREE_QUEENS, -1, "Q5e5", "a5e5"},
      {THREE_QUEENS, -1, "Qee5", "e1e5"},
      {THREE_QUEENS, -1, "Qh5+-", "a5h5"}, // an evaluation sign after the move
  });
}

// A few rows do expect a move and mark the edge of a rule. The rook on f2 attacks f1 but neither
// d1 nor c1, so O-O fails while O-O-O is read; Ra3 fits both rooks, while R1a3 picks one. A piece
// letter must be upper case, so nf3 is refused, though a promotion letter may be lower case.
TEST(ParseSan, RejectsWhatIsNoSingleLegalMove) {
  checkParses({
      {START, -1, "", ""},
      {START, -1, "   ", ""},
      {START, -1, "N", ""},
      {START, -1, "Nf", ""},
      {START, -1, "Xe4", ""},
      {START, -1, "nf3", ""},
      {START, -1, "1.e4", ""},
      {START, -1, "+e4", ""},
      {START, -1, "e9", ""},
      {START, -1, "e5", ""},
      {START, -1, "Nd2", ""},
      {START, -1, "Ng1-e5", ""}, // a long form that is no legal move
      {START, -1, "Nb1-f3", ""},
      {START, -1, "Bb5", ""},
      {START, -1, "Kf2", ""},
      {START, -1, "N9f3", ""},
      {START, -1, "e4=Q", ""},
      {START, -1, "O-O", ""},
      {START, WHITE, "e5", ""},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", -1, "exd6", ""}, // no en-passant right
      {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", -1, "exd5", ""},  // a capture of nothing
      {PROMOTION, -1, "e8=K", ""},
      {PROMOTION, -1, "e8=P", ""},
      {PROMOTION, -1, "e8=X", ""},
      {PROMOTION, -1, "e8=", ""},
      {PROMOTION, -1, "e8K", ""},
      {PROMOTION, -1, "Kd2=Q", ""},
      {PROMOTION, -1, "Kf2Q", "e1f2"}, // a bare letter after a piece move is trailing text
      {CASTLING, -1, "Kg1", ""},       // castling is not a king step
      {CASTLING, -1, "O-O-O-O", ""},
      {CASTLING, -1, "OO", ""},
      {CASTLING, -1, "O-", ""},
      {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", -1, "O-O", ""},      // no castling rights
      {"r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1", -1, "O-O", ""}, // through an attacked square
      {"r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1", -1, "O-O-O", "e1c1"},
      {TWO_KNIGHTS, -1, "Nd7", ""}, // both knights can go
      {PINNED_KNIGHT, -1, "Nfd7", ""},
      {THREE_QUEENS, -1, "Qe5", ""},
      {THREE_QUEENS, -1, "Qae5", ""},
      {THREE_QUEENS, -1, "Q1e5", ""},
      {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", -1, "Ra3", ""},
      {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", -1, "R1a3", "a1a3"},
  });
}

// The text comes before the side here, the reverse of ParseSan. A promotion letter on a move that
// is no promotion (e2e4q) makes the whole text invalid, while a missing letter on a real promotion
// means a queen.
TEST(ParseCoordinateMove, ReadsOriginDestinationAndPromotion) {
  const struct {
    const char* fen;
    int side;
    const char* text;
    const char* expected;
  } cases[] = {
      {START, WHITE, "e2e4", "e2e4"},
      {START, WHITE, "e2-e4", "e2e4"},
      {START, WHITE, " g1f3", "g1f3"},
      {START, WHITE, "g1xf3", "g1f3"},
      {START, BLACK, "e7e5", "e7e5"},
      {START, WHITE, "e7e5", ""},
      {START, WHITE, "e2e5", ""},
      {START, WHITE, "e3e4", ""},
      {START, WHITE, "e2", ""},
      {START, WHITE, "i2i4", ""},
      {START, WHITE, "", ""},
      {START, WHITE, "e2e4q", ""},
      {PROMOTION, WHITE, "e7e8q", "e7e8q"},
      {PROMOTION, WHITE, "e7e8=N", "e7e8n"},
      {PROMOTION, WHITE, "e7xd8=R", "e7d8r"},
      {PROMOTION, WHITE, "e7e8", "e7e8q"},
      {PROMOTION, WHITE, "e7e8=K", ""},
      {PROMOTION, WHITE, "e7e8=", ""},
      {CASTLING, WHITE, "O-O", "e1g1"},
      {CASTLING, WHITE, "O-O-O", "e1c1"},
      {CASTLING, BLACK, "O-O", "e8g8"},
      {CASTLING, WHITE, "e1g1", "e1g1"},
      {CASTLING, WHITE, "e1-c1", "e1c1"},
      {START, WHITE, "O-O", ""},
  };
  for (const auto& c : cases) {
    const Position position = positionFrom(c.fen);
    EXPECT_EQ(engineTextOf(ParseCoordinateMove(position, c.text, c.side)), c.expected) << c.text << " in " << c.fen;
  }
}

// Each text is copied into a buffer of exactly its length (no terminator), so
// that the address sanitizer reports any read past its end.
TEST(Notation, ParsersNeverReadPastTheText) {
  const Position start;
  const Position promotion = positionFrom(PROMOTION);
  const Position queens = positionFrom(THREE_QUEENS);
  // The last three texts hold bytes above 127, which are negative where plain char is signed and
  // would then be bad table indexes. One literal is split before f3 because a hex escape takes in
  // all the hex digits that follow it.
  const std::string texts[] = {"Ng1-f3",
                               "Nbxd7+",
                               "exd8=Q#",
                               "e7e8=N",
                               "O-O-O+",
                               "0-0",
                               "Qa1xe5",
                               "e2-e4",
                               "g1f3",
                               "e7xd8=R",
                               "Pe4!?",
                               "R1a3",
                               "ed6",
                               "e8Q",
                               "Qa1e5",
                               "\xff\xfe",
                               "N\xe9"
                               "f3",
                               "e\x80"};
  for (const std::string& text : texts) {
    // Each prefix is tried, so a parser that looks one character ahead meets the end of the buffer
    // at every position: the six characters of O-O-O+ give seven lengths, among them O- and O-O-.
    for (std::size_t length = 0; length <= text.size(); ++length) {
      const auto buffer = std::make_unique<char[]>(length ? length : 1);
      std::copy(text.begin(), text.begin() + std::ptrdiff_t(length), buffer.get());
      const std::string_view view(buffer.get(), length);
      for (const Position* position : {&start, &promotion, &queens}) {
        for (int side : {BLACK, WHITE}) {
          ParseSan(*position, side, view);
          ParseCoordinateMove(*position, view, side);
        }
      }
    }
  }
  // Anything after the move is ignored, however long.
  EXPECT_EQ(engineTextOf(ParseSan(start, WHITE, "Nf3" + std::string(100000, '!'))), "g1f3");
  // Castling is blocked at the start by bishop and knight, so no move comes back however the tail
  // is read; the point is the length of the text.
  EXPECT_EQ(engineTextOf(ParseSan(start, WHITE, "O-O" + std::string(100000, 'O'))), "");
  EXPECT_EQ(engineTextOf(ParseCoordinateMove(start, "e2e4" + std::string(100000, '#'), WHITE)), "e2e4");
}

// The comparison is exact, so the space that ends the border lines and the file line is part of
// the format. Rank 8 comes first, and White is in upper case.
TEST(PrintBoard, DrawsTheStartPosition) {
  std::ostringstream out;
  PrintBoard(Position(), out);
  EXPECT_EQ(out.str(), "  --------------- \n"
                       "8|r|n|b|q|k|b|n|r|\n"
                       "7|p|p|p|p|p|p|p|p|\n"
                       "6| | | | | | | | |\n"
                       "5| | | | | | | | |\n"
                       "4| | | | | | | | |\n"
                       "3| | | | | | | | |\n"
                       "2|P|P|P|P|P|P|P|P|\n"
                       "1|R|N|B|Q|K|B|N|R|\n"
                       "  --------------- \n"
                       "  a b c d e f g h \n");
}

// Every legal move of every position of many random games: its SAN is unique
// in the position, carries the right check or mate mark, and reads back as
// the same move.
TEST(Notation, SanRoundTripOverRandomGames) {
  // The ply limit bounds random games that reach no mate or stalemate. Lowering either constant
  // reduces the number of moves checked, on which the bound at the end depends.
  constexpr int GAMES_PER_START = 1;
  constexpr int MAX_PLIES = 120;
  // One generator serves all the games in turn, so a change to the suite or the limits alters the
  // games that follow. The standard fixes the engine's sequence but not the distribution that
  // picks a move, so another standard library may play different games.
  std::mt19937 random(20240601);
  long checked = 0;
  for (const std::string& fen : test::PerftSuiteFens()) {
    for (int game = 0; game < GAMES_PER_START; ++game) {
      Position position = positionFrom(fen);
      for (int ply = 0; ply < MAX_PLIES; ++ply) {
        Move legal[MAX_MOVES];
        const int count = GenerateLegalMoves(position, legal);
        // The set starts empty for each position, since the same text, such as Nf3, may well come
        // up again later in the game.
        std::set<std::string> seen;
        for (int i = 0; i < count; ++i) {
          const Move& move = legal[i];
          const std::string san = MoveToSan(position, move);
          ASSERT_TRUE(seen.insert(san).second) << san << " twice in " << WriteFen(position, true);
          Position after = position;
          MakeMove(after, move);
          Move replies[MAX_MOVES];
          // Mate needs both check and an empty list of replies; no replies without check is
          // stalemate, which carries no mark. The order of the declarators matters, as mate reads
          // check.
          const bool check = !NotInCheck(after), mate = check && GenerateLegalMoves(after, replies) == 0;
          const char mark = san.back();
          EXPECT_EQ(mark == '+' || mark == '#', check) << san << " in " << WriteFen(position, true);
          EXPECT_EQ(mark == '#', mate) << san << " in " << WriteFen(position, true);
          const Move parsed = ParseSan(position, position.sideToMove, san);
          ASSERT_EQ(engineTextOf(parsed), MoveToEngineText(move)) << san << " in " << WriteFen(position, true);
          // The engine text holds squares and a promotion letter, so it cannot tell an en-passant
          // capture from another move between the same squares. Kind and captured piece are
          // compared separately for that reason.
          EXPECT_EQ(parsed.kind, move.kind);
          EXPECT_EQ(parsed.captured, move.captured);
          ++checked;
        }
        const Move move = test::RandomLegalMove(position, random);
        if (move.isNull()) break;
        MakeMove(position, move);
      }
    }
  }
  std::cout << "SAN round trip: " << checked << " moves\n";
  // PerftSuiteFens returns an empty list when the suite file cannot be opened, and the loops would
  // then pass without a single check. This bound turns that into a failure.
  EXPECT_GT(checked, 50000);
}

} // namespace
} // namespace tarn
