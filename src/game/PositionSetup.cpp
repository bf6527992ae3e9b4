/*
 * Turns a setup into FEN text and back, and finds the first reason why it cannot be played from.
 * ReadSetupFen checks the form of the text, so an impossible position still loads. SetupProblem
 * judges the contents: its own checks come first, then the board's FEN reader gets the text
 * SetupFen writes. SetupOf goes the other way, filling a setup from a real position. No state is
 * kept between calls, but reading and writing share the two tables below, whose order ties letters
 * to piece types and castling rights.
 */
#include "game/PositionSetup.h"

#include "board/Fen.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>

namespace tarn {

namespace {

constexpr int MOST_PIECES = 16;
constexpr int MOST_PAWNS = 8;
constexpr int MOST_HALF_MOVES = 9999;
// Indexed by side, so the order relies on BLACK being 0 and WHITE being 1.
constexpr const char* SIDE_NAMES[2] = {"Black", "White"};
// A letter's index is its piece type: the blank holds place 0, so a pawn is 1 and a king 6. Both
// writing and reading a placement depend on this order.
constexpr const char* PIECE_LETTERS = " pnbrqk";

struct CastlingSquares {
  int side, king, rook;
  char letter;
  const char* name;
};
// Indexed by CastlingRight, so the rows must stay in the enum's order. SetupFen writes the letters
// in this order too, which gives KQkq.
constexpr CastlingSquares CASTLING[CASTLING_RIGHTS] = {
    {WHITE, E1, H1, 'K', "White O-O"},
    {WHITE, E1, A1, 'Q', "White O-O-O"},
    {BLACK, E8, H8, 'k', "Black O-O"},
    {BLACK, E8, A8, 'q', "Black O-O-O"},
};

std::string squareName(int square) { return {char('a' + fileOf(square)), char('0' + rankOf(square))}; }

int count(const PositionSetup& setup, int side, int type) {
  return int(std::count(setup.board.begin(), setup.board.end(), PieceCode(makePiece(side, type))));
}

// The placement field of FEN.
std::string placement(const PositionSetup& setup) {
  std::string text;
  // Row 0 is rank 8, the rank FEN writes first. A rank with only a white pawn on its e-file comes
  // out as 4P3: the 4 is written when the pawn is met, the 3 after the last file.
  for (int row = 0; row < 8; ++row) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const int code = setup.board[std::size_t(makeSquare(row, file))];
      if (code == EMPTY) {
        ++empty;
        continue;
      }
      if (empty) text += char('0' + empty);
      empty = 0;
      const char letter = PIECE_LETTERS[pieceType(code)];
      text += pieceSide(code) == WHITE ? char(letter - 'a' + 'A') : letter;
    }
    if (empty) text += char('0' + empty);
    if (row < 7) text += '/';
  }
  return text;
}

} // namespace

PositionSetup SetupOf(const Position& position, FenCounters counters) {
  PositionSetup setup;
  std::copy(std::begin(position.board), std::end(position.board), setup.board.begin());
  setup.sideToMove = position.sideToMove;
  for (int right = 0; right < CASTLING_RIGHTS; ++right) {
    // The state is kept per side, so both rights of a side are read from the same value.
    const int state = position.castleState[CASTLING[right].side];
    const bool kingside = CASTLING[right].rook == H1 || CASTLING[right].rook == H8;
    setup.castling[std::size_t(right)] = kingside ? canCastleKingside(state) : canCastleQueenside(state);
  }
  // The pawn that just advanced two squares, as FEN writes it.
  const std::string fen = WriteFen(position, false);
  // The en-passant square is the last field of this text; a dash has size 1 and leaves NO_SQUARE.
  // For e3 the row is 8 - 3 = 5 and the file 4, which is square 44.
  const std::string field = fen.substr(fen.rfind(' ') + 1);
  if (field.size() == 2) setup.enPassant = makeSquare(8 - (field[1] - '0'), field[0] - 'a');
  setup.counters = counters;
  return setup;
}

PositionSetup StartSetup() {
  Position start;
  start.SetStartPosition();
  return SetupOf(start);
}

PositionSetup EmptySetup() { return PositionSetup(); }

bool CastlingFits(const PositionSetup& setup, CastlingRight right) {
  const CastlingSquares& squares = CASTLING[right];
  return setup.board[std::size_t(squares.king)] == makePiece(squares.side, KING) &&
         setup.board[std::size_t(squares.rook)] == makePiece(squares.side, ROOK);
}

std::vector<int> EnPassantChoices(const PositionSetup& setup) {
  std::vector<int> choices;
  const int mover = setup.sideToMove, other = opponent(mover);
  // The other side's pawn stands two squares ahead of its start row.
  const int pawnRow = pawnStartRow(other) + 2 * pawnForward(other) / 8;
  for (int file = 0; file < 8; ++file) {
    const int pawn = makeSquare(pawnRow, file);
    // With White to move and a black pawn on e5, the square passed is e6 and the pawn came from
    // e7. Both must be empty, since the pawn left one and crossed the other.
    const int passed = pawn - pawnForward(other);
    const int from = passed - pawnForward(other);
    if (setup.board[std::size_t(pawn)] != makePiece(other, PAWN) || setup.board[std::size_t(passed)] != EMPTY ||
        setup.board[std::size_t(from)] != EMPTY)
      continue;
    // One neighbouring pawn is enough, and two still give a single choice. The bounds on the file
    // matter because square numbers run on from the h-file to the a-file of the next row.
    bool capturer = false;
    for (const int beside : {file - 1, file + 1})
      if (beside >= 0 && beside < 8 && setup.board[std::size_t(makeSquare(pawnRow, beside))] == makePiece(mover, PAWN))
        capturer = true;
    if (capturer) choices.push_back(passed);
  }
  return choices;
}

std::string SetupProblem(const PositionSetup& setup) {
  // The first problem found is the one returned, so the order of the checks decides which message
  // the person sees.
  for (const int side : {WHITE, BLACK}) {
    const std::string name = SIDE_NAMES[side];
    const int kings = count(setup, side, KING);
    if (kings == 0) return name + " has no king.";
    if (kings > 1) return name + " has " + std::to_string(kings) + " kings; a side has exactly one.";
  }
  for (int square = 0; square < 64; ++square) {
    const int code = setup.board[std::size_t(square)];
    if (pieceType(code) == PAWN && (rowOf(square) == 0 || rowOf(square) == 7))
      return "A pawn stands on " + squareName(square) + ": pawns never stand on the first or last rank.";
  }
  for (const int side : {WHITE, BLACK}) {
    const std::string name = SIDE_NAMES[side];
    int pieces = 0;
    // The king and the pawns count towards the 16.
    for (int type = PAWN; type <= KING; ++type) pieces += count(setup, side, type);
    if (pieces > MOST_PIECES) return name + " has " + std::to_string(pieces) + " pieces; a side has at most 16.";
    const int pawns = count(setup, side, PAWN);
    if (pawns > MOST_PAWNS) return name + " has " + std::to_string(pawns) + " pawns; a side has at most 8.";
    // Each piece beyond the starting set is a pawn promoted, and that pawn is missing.
    const int promoted = std::max(0, count(setup, side, QUEEN) - 1) + std::max(0, count(setup, side, ROOK) - 2) +
                         std::max(0, count(setup, side, BISHOP) - 2) + std::max(0, count(setup, side, KNIGHT) - 2);
    // With 3 queens and 7 pawns, 2 pieces are promoted but only 1 pawn is missing, so the setup is
    // refused. With 6 pawns it passes this check.
    if (promoted > MOST_PAWNS - pawns)
      return name + " has " + std::to_string(promoted) + " promoted pieces but only " +
             std::to_string(MOST_PAWNS - pawns) + " missing pawns to explain them.";
  }
  for (int right = 0; right < CASTLING_RIGHTS; ++right)
    if (setup.castling[std::size_t(right)] && !CastlingFits(setup, CastlingRight(right)))
      return std::string(CASTLING[right].name) + " needs the king and the rook on their squares.";
  if (setup.enPassant != NO_SQUARE) {
    // Worked out anew from the board, so a square that no longer fits after a change of the pieces
    // or the side to move is caught here.
    const std::vector<int> choices = EnPassantChoices(setup);
    if (std::find(choices.begin(), choices.end(), setup.enPassant) == choices.end())
      return "En passant on " + squareName(setup.enPassant) + " does not fit the board.";
  }
  if (setup.counters.halfMoves < 0 || setup.counters.halfMoves > MOST_HALF_MOVES || setup.counters.moveNumber < 1)
    return "The move counters are out of range.";
  // What is left for the position itself to refuse: the side not to move in check.
  Position position;
  std::string error;
  if (!SetFromFen(position, SetupFen(setup), error)) {
    // The case is recognised by the wording of SetFromFen's message. If that wording changes, the
    // person gets the raw message instead of this one.
    if (error.find("in check") != std::string::npos)
      return std::string(SIDE_NAMES[opponent(setup.sideToMove)]) + " is in check, but " + SIDE_NAMES[setup.sideToMove] +
             " is to move.";
    return error;
  }
  return {};
}

// Writes the setup as it stands, without checking it: a right whose king or rook is missing still
// gets its letter.
std::string SetupFen(const PositionSetup& setup) {
  std::string castling;
  for (int right = 0; right < CASTLING_RIGHTS; ++right)
    if (setup.castling[std::size_t(right)]) castling += CASTLING[right].letter;
  if (castling.empty()) castling = "-";
  const std::string enPassant = setup.enPassant == NO_SQUARE ? "-" : squareName(setup.enPassant);
  return placement(setup) + (setup.sideToMove == WHITE ? " w " : " b ") + castling + ' ' + enPassant + ' ' +
         std::to_string(setup.counters.halfMoves) + ' ' + std::to_string(setup.counters.moveNumber);
}

bool ReadSetupFen(std::string_view fen, PositionSetup& setup, std::string& error) {
  std::istringstream in{std::string(fen)};
  std::string fields[4];
  // Splits at white space, so extra blanks between fields do no harm. Anything after the fourth
  // field is not looked at here.
  for (std::string& field : fields)
    if (!(in >> field)) {
      error = "A FEN has at least four fields: placement, side to move, castling and en passant.";
      return false;
    }
  // Everything is read into a setup of its own and copied out only at the end, so a failed read
  // leaves the caller's setup as it was.
  PositionSetup read;
  int row = 0, file = 0;
  for (const char c : fields[0]) {
    if (c == '/') {
      // A slash before the rank has its eight files ends the loop, and the check below then
      // refuses the text because file is not 8.
      if (file != 8) break;
      ++row;
      file = 0;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
    } else if (const char* type = std::strchr(PIECE_LETTERS + 1, std::tolower(static_cast<unsigned char>(c)));
               type && c != ' ' && c != '\0') {
      if (file >= 8 || row >= 8) break;
      // The offset from the blank is the piece type: n gives 2. A zero byte is ruled out in the
      // condition because strchr would find the end of the letters and give 7, which is no type.
      read.board[std::size_t(makeSquare(row, file++))] =
          PieceCode(makePiece(std::isupper(static_cast<unsigned char>(c)) ? WHITE : BLACK, int(type - PIECE_LETTERS)));
    } else {
      error = std::string("The placement holds '") + c + "', which is no piece.";
      return false;
    }
    if (file > 8) break;
  }
  if (row != 7 || file != 8) {
    error = "The placement must give eight ranks of eight squares.";
    return false;
  }
  if (fields[1] != "w" && fields[1] != "b") {
    error = "The side to move must be w or b.";
    return false;
  }
  read.sideToMove = fields[1] == "w" ? WHITE : BLACK;
  if (fields[2] != "-")
    for (const char c : fields[2]) {
      // The order of the letters and repeats do not matter, as each letter only sets its flag.
      const auto right = std::find_if(std::begin(CASTLING), std::end(CASTLING),
                                      [c](const CastlingSquares& squares) { return squares.letter == c; });
      if (right == std::end(CASTLING)) {
        error = "The castling field holds '" + std::string(1, c) + "'; it takes K, Q, k and q.";
        return false;
      }
      read.castling[std::size_t(right - std::begin(CASTLING))] = true;
    }
  if (fields[3] != "-") {
    // Only the form is checked, so e5 passes too; whether the square fits the pawns is for
    // SetupProblem to say.
    if (fields[3].size() != 2 || fields[3][0] < 'a' || fields[3][0] > 'h' || fields[3][1] < '1' || fields[3][1] > '8') {
      error = "The en-passant field must be a square such as e3, or -.";
      return false;
    }
    read.enPassant = makeSquare(8 - (fields[3][1] - '0'), fields[3][0] - 'a');
  }
  // Takes the whole text, since the counters stand after the four fields read above.
  read.counters = ReadFenCounters(fen);
  setup = read;
  return true;
}

} // namespace tarn
