/*
 * Turns FEN text into a position and back. parseFen walks the text once with a FenReader, filling
 * the board and the state fields, then has Recompute derive the rest, validates the result and
 * drops rights that cannot be used. That order matters, since validation reads the derived
 * bitboards and king squares. SetFromFen parses into a scratch position, and ReadFen first cuts
 * the four fields out of a stream. Board index 0 is a8 and 63 is h1, the order in which FEN lists
 * the squares.
 */
#include "board/Fen.h"

#include "board/Attacks.h"
#include "board/SquareText.h"

#include <cctype>
#include <istream>
#include <ostream>
#include <string>
#include <utility>

namespace tarn {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

class FenReader {
public:
  explicit FenReader(std::string_view text) : text_(text) {}
  bool atEnd() const { return at_ >= text_.size(); }
  // At the end of the text peek and next give a null character, which is no blank, digit or piece
  // letter, so the field readers fail on it instead of running on.
  char peek() const { return atEnd() ? '\0' : text_[at_]; }
  char next() { return atEnd() ? '\0' : text_[at_++]; }
  void skipBlanks() {
    while (!atEnd() && isBlank(text_[at_])) ++at_;
  }
  std::string_view rest() const { return text_.substr(at_); }

private:
  std::string_view text_;
  std::size_t at_ = 0;
};

bool fail(std::string& error, std::string reason) {
  error = std::move(reason);
  return false;
}

// Each rank names exactly eight squares: one that counts past its eighth
// would spill into the next rank, one that stops short leaves squares unsaid.
bool readPlacement(FenReader& in, Position& p, std::string& error) {
  for (int row = 0; row < 8; ++row) {
    const int rank = 8 - row;
    const int rowStart = 8 * row, rowEnd = rowStart + 8;
    int index = rowStart;
    for (;;) {
      const char c = in.peek();
      // The blank is left unread, so that the check after the loop can tell a placement that stops
      // early.
      if (isBlank(c)) break;
      in.next();
      if (c == '/') break;
      if (c >= '0' && c <= '9') {
        index += c - '0';
        // A digit may reach the rank's end but not pass it: "p7" gives 1 + 7 = 8, while "p8" gives
        // 9 and fails. A letter needs a free square, so its test below already fails at 8.
        if (index > rowEnd) return fail(error, "Invalid FEN: a rank has more than eight squares.");
        continue;
      }
      const bool white = c >= 'A' && c <= 'Z', black = c >= 'a' && c <= 'z';
      const int type = white   ? PieceTypeFromLetter(c)
                       : black ? PieceTypeFromLetter(char(c - 'a' + 'A'))
                               : int(NO_PIECE_TYPE);
      if (type == NO_PIECE_TYPE)
        return fail(error, c == '\0' && in.atEnd() ? "Invalid FEN: the text ends inside the piece placement."
                                                   : "Invalid FEN: unknown character in the piece placement.");
      if (index >= rowEnd) return fail(error, "Invalid FEN: a rank has more than eight squares.");
      p.board[index++] = PieceCode(makePiece(white ? WHITE : BLACK, type));
    }
    if (index < rowEnd)
      return fail(error, "Invalid FEN: rank " + std::to_string(rank) + " has " + std::to_string(index - rowStart) +
                             " squares.");
    // With ranks still to come, a blank here means the placement stopped early: either the blank
    // that ended this rank, or one right after its slash.
    if (rank > 1 && isBlank(in.peek()))
      return fail(error, "Invalid FEN: rank " + std::to_string(rank - 1) + " is missing.");
  }
  return true;
}

bool readCastling(FenReader& in, Position& p, std::string& error) {
  if (in.peek() == '-') {
    in.next();
    p.castleState[WHITE] = p.castleState[BLACK] = CASTLE_NONE;
    return true;
  }
  // Each letter is a flag; a repeated letter adds nothing.
  int flags = 0;
  do {
    switch (in.next()) {
    case 'K': flags |= 1; break;
    case 'Q': flags |= 2; break;
    case 'k': flags |= 4; break;
    case 'q': flags |= 8; break;
    default: return fail(error, "Invalid FEN: invalid castling field.");
    }
  } while (!in.atEnd() && !isBlank(in.peek()));
  constexpr int stateOf[4] = {CASTLE_NONE, CASTLE_KINGSIDE_ONLY, CASTLE_QUEENSIDE_ONLY, CASTLE_BOTH};
  // White's flags are the low two bits, Black's the next two: "Kkq" gives 1 + 4 + 8 = 13, so White
  // gets 13 & 3 = 1, kingside only, and Black 13 >> 2 = 3, both.
  p.castleState[WHITE] = stateOf[flags & 3];
  p.castleState[BLACK] = stateOf[flags >> 2];
  return true;
}

// Drops castling rights whose king or rook is not on its home square, so that
// castling never moves a piece that is not there.
void dropImpossibleCastling(Position& p) {
  for (int side = BLACK; side <= WHITE; ++side) {
    const int home = side == WHITE ? E1 : E8;
    const int rookCode = makePiece(side, ROOK);
    bool kingside = canCastleKingside(p.castleState[side]), queenside = canCastleQueenside(p.castleState[side]);
    if (p.board[home] != makePiece(side, KING)) kingside = queenside = false;
    // From e1 (60) the rook corners are h1 (63) and a1 (56); from e8 (4) they are h8 (7) and a8
    // (0).
    if (p.board[home + 3] != rookCode) kingside = false;
    if (p.board[home - 4] != rookCode) queenside = false;
    if (kingside && queenside)
      p.castleState[side] = CASTLE_BOTH;
    else if (kingside)
      p.castleState[side] = CASTLE_KINGSIDE_ONLY;
    else if (queenside)
      p.castleState[side] = CASTLE_QUEENSIDE_ONLY;
    else
      p.castleState[side] = CASTLE_NONE;
  }
}

bool validate(Position& p, std::string& error) {
  for (int side = BLACK; side <= WHITE; ++side) {
    // The king count comes first, as the attack test below needs a real king square.
    if (PopCount(p.kings[side]) != 1) return fail(error, "Invalid FEN: each side must have exactly one king.");
    // Move lists and piece-count fields are sized for an army of at most sixteen.
    if (PopCount(p.occupied[side]) > 16) return fail(error, "Invalid FEN: a side has more than sixteen pieces.");
  }
  if ((p.pawns[BLACK] | p.pawns[WHITE]) & (RowMask[0] | RowMask[7]))
    return fail(error, "Invalid FEN: a pawn stands on the first or last rank.");
  if (IsAttacked(p, p.kingSquare[opponent(p.sideToMove)], p.sideToMove))
    return fail(error, "Invalid FEN: the side not to move is in check.");
  return true;
}

bool parseFen(Position& p, std::string_view text, std::string& error) {
  FenReader in(text);
  // The start position gives a defined value to the fields that the text does not set; the board
  // is then emptied for the placement.
  p.SetStartPosition();
  for (auto& square : p.board) square = 0;

  in.skipBlanks();
  if (!readPlacement(in, p, error)) return false;

  in.skipBlanks();
  switch (in.next()) {
  case 'W':
  case 'w': p.sideToMove = WHITE; break;
  case 'B':
  case 'b': p.sideToMove = BLACK; break;
  default: return fail(error, "Invalid FEN: the side to move must be w or b.");
  }
  in.skipBlanks();
  if (in.atEnd()) return fail(error, "Invalid FEN: the castling field is missing.");
  if (!readCastling(in, p, error)) return false;

  in.skipBlanks();
  if (in.atEnd()) return fail(error, "Invalid FEN: the en-passant field is missing.");
  p.doubleStepSquare[BLACK] = p.doubleStepSquare[WHITE] = NO_SQUARE;
  if (in.peek() == '-') {
    in.next();
  } else {
    const int passed = SquareFromText(in.rest());
    if (passed == NO_SQUARE) return fail(error, "Invalid FEN: invalid en-passant square.");
    // White to move: Black's pawn passed over the sixth rank (row 2); Black to move: the third (row 5).
    if (rowOf(passed) != (p.sideToMove == WHITE ? 2 : 5))
      return fail(error, "Invalid FEN: the en-passant square is not on the rank that fits the side to move.");
    // The text names the passed square, but the position stores where the pawn landed: with White
    // to move, e6 (20) becomes e5 (28), filed under Black.
    p.doubleStepSquare[opponent(p.sideToMove)] = passed - pawnForward(p.sideToMove);
  }

  p.Recompute();
  if (!validate(p, error)) return false;
  dropImpossibleCastling(p);
  // An en-passant square with no enemy pawn in front of it cannot be used.
  const int other = opponent(p.sideToMove);
  const int pawnSquare = p.doubleStepSquare[other];
  // The pawn must stand on its landing square and the square it passed must be empty; otherwise
  // the field is cleared and the FEN is still accepted.
  if (pawnSquare != NO_SQUARE &&
      (p.board[pawnSquare] != makePiece(other, PAWN) || p.board[pawnSquare + pawnForward(p.sideToMove)] != 0))
    p.doubleStepSquare[other] = NO_SQUARE;
  p.checkState = CHECK_UNKNOWN;
  return true;
}

} // namespace

int SetFromFen(Position& position, std::string_view text, std::string& error) {
  // A failed parse can leave this half filled, so the caller's position is replaced only after
  // success.
  Position parsed;
  if (!parseFen(parsed, text, error)) return 0;
  position = std::move(parsed);
  return 1;
}

int SetFromFen(Position& position, std::string_view text) {
  std::string error;
  return SetFromFen(position, text, error);
}

std::istream& ReadFen(std::istream& in, Position& position) {
  constexpr std::size_t MAX_STORED = 127;
  constexpr int FIELDS = 4;
  std::string text;
  int fieldsEnded = 0;
  bool inField = false;
  char c;
  // Read up to the blank after the fourth field (the counters of a FEN line or
  // the operations of an EPD line stay in the stream) or to the line end.
  // Blanks before a field and runs of blanks between fields end no field.
  while (in.get(c)) {
    if (c == '\n') break;
    // A carriage return and newline together are one line end, and both are consumed; a lone
    // carriage return counts as a blank.
    if (c == '\r' && in.peek() == '\n') {
      in.get();
      break;
    }
    const bool blank = isBlank(c);
    // Characters past the limit are still consumed, so the stream stops at the same place, but
    // they are not parsed.
    if (text.size() < MAX_STORED) text.push_back(c);
    // inField is still true on the first blank after a field, so a run of blanks counts once.
    if (blank && inField && ++fieldsEnded == FIELDS) break;
    inField = !blank;
  }
  // A last line without a newline ends at the end of the stream: that is no failure.
  if (in.eof() && !text.empty()) in.clear(std::ios::eofbit);
  if (!in.fail() && !SetFromFen(position, text)) in.setstate(std::ios::failbit);
  return in;
}

std::string WriteFen(const Position& p, bool withCounters) {
  std::string fen;
  for (int row = 0; row < 8; ++row) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const int code = p.board[makeSquare(row, file)];
      if (code == 0) {
        ++empty;
        continue;
      }
      // A run of empty squares becomes one digit, written before the next piece or at the end of
      // the rank.
      if (empty) fen += char('0' + empty);
      empty = 0;
      const char letter = PieceLetter(pieceType(code));
      fen += pieceSide(code) == WHITE ? letter : char(std::tolower(static_cast<unsigned char>(letter)));
    }
    if (empty) fen += char('0' + empty);
    if (row < 7) fen += '/';
  }
  fen += p.sideToMove == WHITE ? " w " : " b ";
  const std::size_t castlingStart = fen.size();
  if (canCastleKingside(p.castleState[WHITE])) fen += 'K';
  if (canCastleQueenside(p.castleState[WHITE])) fen += 'Q';
  if (canCastleKingside(p.castleState[BLACK])) fen += 'k';
  if (canCastleQueenside(p.castleState[BLACK])) fen += 'q';
  if (fen.size() == castlingStart) fen += '-';
  fen += ' ';
  const int pawnSquare = p.doubleStepSquare[opponent(p.sideToMove)];
  if (pawnSquare == NO_SQUARE)
    fen += '-';
  else {
    // The reverse of parsing: after e2 to e4 Black is to move, and the stored pawn square e4 (36)
    // plus 8 gives e3 (44). It is written whether or not a pawn can take there.
    const int passed = pawnSquare + pawnForward(p.sideToMove);
    fen += FileChar(passed);
    fen += RankChar(passed);
  }
  if (withCounters) fen += " 0 1";
  return fen;
}

std::ostream& WritePosition(std::ostream& out, const Position& position) { return out << WriteFen(position, true); }

} // namespace tarn
