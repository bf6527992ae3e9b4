#include "board/Notation.h"

#include "board/Attacks.h"
#include "board/MakeMove.h"
#include "board/MoveGeneration.h"

#include <ostream>

namespace tarn {

namespace {

// Character classes in plain ASCII: the <cctype> functions are undefined for
// the negative chars that arbitrary bytes give.
constexpr bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
constexpr bool isLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool isLetter(char c) { return isLower(c) || isUpper(c); }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isFileLetter(char c) { return c >= 'a' && c <= 'h'; }
constexpr char toUpper(char c) { return isLower(c) ? char(c - 'a' + 'A') : c; }
constexpr bool isPromotionType(int type) { return type >= KNIGHT && type <= QUEEN; }

// A reading point in a text. Reading at or past the end gives '\0', so no
// rule of the parsers can run off the text however long or short it is.
class TextCursor {
public:
  explicit TextCursor(std::string_view text) : text_(text) {}
  char peek(std::size_t offset = 0) const { return at_ + offset < text_.size() ? text_[at_ + offset] : '\0'; }
  void advance(std::size_t count = 1) { at_ = at_ + count < text_.size() ? at_ + count : text_.size(); }
  void skipBlanks() {
    while (isBlank(peek())) advance();
  }
  std::string_view rest() const { return text_.substr(at_); }
  // The square named by the two characters at offset, or NO_SQUARE.
  int squareAt(std::size_t offset = 0) const {
    const char text[2] = {peek(offset), peek(offset + 1)};
    return SquareFromText(std::string_view(text, 2));
  }

private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// The legal moves of `side`. When `side` is not to move, they are the moves it
// would have were it its turn (no en passant: the last double step was its own).
int legalMovesOf(const Position& position, int side, Move* list) {
  Position copy = position;
  if (copy.sideToMove != side) {
    copy.sideToMove = side;
    copy.doubleStepSquare[BLACK] = copy.doubleStepSquare[WHITE] = NO_SQUARE;
    copy.checkState = CHECK_UNKNOWN;
  }
  return GenerateLegalMoves(copy, list);
}

// The castling move of `side` of the given kind when it is legal, else NO_MOVE.
Move castlingMove(const Position& position, int side, int kind) {
  Move legal[MAX_MOVES];
  const int count = legalMovesOf(position, side, legal);
  for (int i = 0; i < count; ++i)
    if (legal[i].kind == kind) return legal[i];
  return NO_MOVE;
}

// "O-O" or "O-O-O" in any of the loose spellings (zeros, lower case, marks or
// annotations after it) as a castling kind; 0 for anything else.
int castlingKind(std::string_view text) {
  char letters[6];
  std::size_t length = 0;
  for (char c : text.substr(0, 9)) {
    c = c == '0' ? 'O' : toUpper(c);
    if (c != 'O' && c != '-') break;
    if (length == sizeof letters) return 0;
    letters[length++] = c;
  }
  const std::string_view castling(letters, length);
  if (castling == "O-O") return MOVE_CASTLE_KINGSIDE;
  if (castling == "O-O-O") return MOVE_CASTLE_QUEENSIDE;
  return 0;
}

// What a text says about a move; the move is the one legal move that fits.
struct MovePattern {
  int type = NO_PIECE_TYPE;
  int origin = NO_SQUARE;
  int destination = NO_SQUARE;
  int fileHint = -1; // file index 0..7 of the origin, -1 when not given
  int rankHint = -1; // chess rank 1..8 of the origin, -1 when not given
  int promotion = NO_PIECE_TYPE;
  // A king move written as a move to its castling square ("Kg1") is no castling;
  // with both squares given ("Ke1g1", "e1g1") it is.
  bool allowCastling = false;
};

bool fits(const MovePattern& pattern, const Move& move) {
  if (move.moved != pattern.type || move.to != pattern.destination) return false;
  if (pattern.origin != NO_SQUARE && move.from != pattern.origin) return false;
  if (pattern.fileHint >= 0 && fileOf(move.from) != pattern.fileHint) return false;
  if (pattern.rankHint >= 0 && rankOf(move.from) != pattern.rankHint) return false;
  if ((move.kind == MOVE_CASTLE_KINGSIDE || move.kind == MOVE_CASTLE_QUEENSIDE) && !pattern.allowCastling) return false;
  // A pawn reaching the last rank without a promotion letter becomes a queen.
  if (move.kind == MOVE_PROMOTION)
    return move.promotion == (pattern.promotion == NO_PIECE_TYPE ? QUEEN : pattern.promotion);
  return pattern.promotion == NO_PIECE_TYPE;
}

// The one legal move of `side` that fits the pattern; NO_MOVE for none or several.
Move uniqueFit(const Position& position, int side, const MovePattern& pattern) {
  Move legal[MAX_MOVES];
  const int count = legalMovesOf(position, side, legal);
  Move found = NO_MOVE;
  for (int i = 0; i < count; ++i) {
    if (!fits(pattern, legal[i])) continue;
    if (!found.isNull()) return NO_MOVE;
    found = legal[i];
  }
  return found;
}

// Reads a promotion after the destination: "=Q" (either case), or for a pawn
// a letter directly after it ("e8Q", "e8q"). Returns false when the text names
// a promotion that cannot be: "=K", "=X", or an upper-case letter that is no
// promotion piece.
bool readPromotion(const TextCursor& in, bool isPawn, int& promotion) {
  promotion = NO_PIECE_TYPE;
  if (in.peek() == '=') {
    promotion = PieceTypeFromLetter(toUpper(in.peek(1)));
    return isPromotionType(promotion);
  }
  if (!isPawn) return true;
  if (isUpper(in.peek())) {
    promotion = PieceTypeFromLetter(in.peek());
    return isPromotionType(promotion);
  }
  // A lower-case piece letter: without it the pawn would become a queen.
  if (isPromotionType(PieceTypeFromLetter(toUpper(in.peek())))) promotion = PieceTypeFromLetter(toUpper(in.peek()));
  return true;
}

// Whether the reading point opens a long-form move: a square followed by "-"
// or "x" ("Ng1-f3", "e4xd5") or directly by a second square ("Qa1e5", "e2e4").
bool opensLongForm(const TextCursor& in) {
  if (in.squareAt() == NO_SQUARE) return false;
  return in.peek(2) == '-' || in.peek(2) == 'x' || in.squareAt(2) != NO_SQUARE;
}

} // namespace

std::string MoveToCoordinateText(const Move& move) {
  if (move.from == NO_SQUARE) return "(null)";
  std::string text{FileChar(move.from), RankChar(move.from), move.captured > 0 ? 'x' : '-', FileChar(move.to),
                   RankChar(move.to)};
  if (move.promotion != EMPTY && move.promotion != NO_PIECE_TYPE) {
    text += '=';
    text += PieceLetter(move.promotion);
  }
  return text;
}

std::string MoveToSan(const Position& position, const Move& move) {
  if (move.from == NO_SQUARE) return "(null)";
  std::string san;
  if (move.kind == MOVE_CASTLE_KINGSIDE) {
    san = "O-O";
  } else if (move.kind == MOVE_CASTLE_QUEENSIDE) {
    san = "O-O-O";
  } else if (move.moved != PAWN) {
    san += PieceLetter(move.moved);
    // Every piece of the type that reaches the square counts, a pinned one too.
    int reaching[32];
    const int count = PiecesReaching(position, move.to, position.sideToMove, reaching);
    int sameType = 0, onFile = 0, onRank = 0;
    for (int i = 0; count >= 2 && i < count; ++i) {
      const int square = reaching[i];
      if (pieceType(position.board[square]) != move.moved) continue;
      ++sameType;
      if (fileOf(square) == fileOf(move.from)) ++onFile;
      if (rowOf(square) == rowOf(move.from)) ++onRank;
    }
    if (sameType > 1) {
      if (onFile == 1)
        san += FileChar(move.from);
      else if (onRank == 1)
        san += RankChar(move.from);
      else
        san += {FileChar(move.from), RankChar(move.from)};
    }
    if (move.captured != 0) san += 'x';
    san += {FileChar(move.to), RankChar(move.to)};
  } else {
    if (move.captured != 0) san += {FileChar(move.from), 'x'};
    san += {FileChar(move.to), RankChar(move.to)};
    if (move.kind == MOVE_PROMOTION) san += {'=', PieceLetter(move.promotion)};
  }

  Position after = position;
  MakeMove(after, move);
  if (!NotInCheck(after)) {
    MoveGenerator generator(after, 0);
    Move evasions[MAX_MOVES];
    san += GenerateEvasions(generator, evasions, false) > 0 ? '+' : '#';
  }
  return san;
}

Move ParseSan(const Position& position, int side, std::string_view text) {
  TextCursor in(text);
  in.skipBlanks();
  const char first = in.peek();
  if (!isLetter(first) && first != '0') return NO_MOVE;

  if (first == 'O' || first == 'o' || first == '0') {
    const int kind = castlingKind(in.rest());
    return kind ? castlingMove(position, side, kind) : NO_MOVE;
  }

  MovePattern pattern;
  if (isUpper(first)) {
    // A piece letter ("P" is accepted for a pawn); then the origin or a file or rank hint.
    pattern.type = PieceTypeFromLetter(first);
    if (pattern.type == NO_PIECE_TYPE) return NO_MOVE;
    in.advance();
    if (isLetter(in.peek()) && isDigit(in.peek(1)) && opensLongForm(in)) {
      pattern.origin = in.squareAt();
      pattern.allowCastling = true;
      in.advance(2);
    } else {
      if (isDigit(in.peek())) {
        pattern.rankHint = in.peek() - '0';
        in.advance();
      }
      if (isLetter(in.peek()) && in.peek() != 'x' && isLetter(in.peek(1))) {
        if (!isFileLetter(in.peek())) return NO_MOVE;
        pattern.fileHint = in.peek() - 'a';
        in.advance();
      }
    }
  } else {
    // A lower-case letter is a pawn's file: "e4", "exd5", "ed5" or the long form "e2-e4", "e2e4".
    if (!isFileLetter(first)) return NO_MOVE;
    pattern.type = PAWN;
    if (isDigit(in.peek(1)) && opensLongForm(in)) {
      pattern.origin = in.squareAt();
      in.advance(2);
    } else {
      pattern.fileHint = first - 'a';
      if (isLetter(in.peek(1))) in.advance();
    }
  }

  if (in.peek() == 'x' || in.peek() == '-') in.advance();
  pattern.destination = in.squareAt();
  if (pattern.destination == NO_SQUARE) return NO_MOVE;
  in.advance(2);
  if (!readPromotion(in, pattern.type == PAWN, pattern.promotion)) return NO_MOVE;
  if (pattern.promotion != NO_PIECE_TYPE && pattern.type != PAWN) return NO_MOVE;
  return uniqueFit(position, side, pattern);
}

Move ParseCoordinateMove(const Position& position, std::string_view text, int side) {
  if (text == "O-O") return castlingMove(position, side, MOVE_CASTLE_KINGSIDE);
  if (text == "O-O-O") return castlingMove(position, side, MOVE_CASTLE_QUEENSIDE);

  TextCursor in(text);
  in.skipBlanks();
  const int origin = in.squareAt();
  if (origin == NO_SQUARE) return NO_MOVE;
  in.advance(2);
  if (in.peek() == '-' || in.peek() == 'x') in.advance();
  const int destination = in.squareAt();
  if (destination == NO_SQUARE) return NO_MOVE;
  in.advance(2);

  // "=Q" in either case, or a bare letter as in the engine protocol ("e7e8q").
  MovePattern pattern;
  if (!readPromotion(in, true, pattern.promotion)) return NO_MOVE;
  pattern.type = pieceType(position.board[origin]);
  pattern.origin = origin;
  pattern.destination = destination;
  pattern.allowCastling = true;
  return uniqueFit(position, side, pattern);
}

void PrintBoard(const Position& position, std::ostream& out) {
  out << "  --------------- \n";
  for (int row = 0; row < 8; ++row) {
    out << 8 - row;
    for (int file = 0; file < 8; ++file) {
      const int code = position.board[makeSquare(row, file)];
      char letter = ' ';
      if (code != 0) {
        letter = PieceLetter(pieceType(code));
        if (pieceSide(code) == BLACK) letter = char(letter - 'A' + 'a');
      }
      out << '|' << letter;
    }
    out << "|\n";
  }
  out << "  --------------- \n";
  out << "  a b c d e f g h \n";
}

} // namespace tarn
