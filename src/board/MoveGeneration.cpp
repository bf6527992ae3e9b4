/*
 * Turns a Position into move lists: pseudo-legal moves when the side to move is not in check,
 * check evasions when it is. GenerateMoves and GenerateCaptures ask NotInCheck, then branch to
 * GenerateEvasions or walk the side's pieces from the lowest square up. The full walk shares
 * forEachTarget with PieceTargets and the evading king, so target order agrees among them.
 * Evasions work backwards, from the checker and the squares shielding the king to the pieces that
 * reach them. GenerateLegalMoves filters by make and unmake, while CountLegalMoves reads pin lines
 * and makes a move only for en passant.
 */
#include "board/MoveGeneration.h"

#include "board/Attacks.h"
#include "board/MakeMove.h"

#include <utility>

namespace tarn {

namespace {

// The order within these arrays shows in the results: rook and bishop promotions get equal keys in
// sortCanonical, so where they end up depends on the order they were pushed. The arrays are
// therefore not interchangeable.
constexpr int PromotionOrderMoves[4] = {QUEEN, ROOK, BISHOP, KNIGHT};    // GenerateMoves
constexpr int PromotionOrderEvasions[4] = {QUEEN, ROOK, KNIGHT, BISHOP}; // evasions
constexpr int PromotionOrderCaptures[4] = {QUEEN, KNIGHT, ROOK, BISHOP}; // quiescence; rook and bishop at ply 0 only

// A side without a king has NO_SQUARE here, which must not be used to index KingAttacks; the empty
// set then forbids nothing.
inline Bitboard kingZone(int square) { return square == NO_SQUARE ? 0 : KingAttacks[square]; }

// Visits the squares of a set along one ray, nearest the origin first.
template <typename Visit> inline void visitRay(Bitboard squares, int step, Visit& visit) {
  // A negative step runs toward lower square numbers, so the nearest square is the highest bit of
  // the set; with a positive step it is the lowest.
  if (step < 0)
    while (squares) {
      const int t = LastSquare(squares);
      squares ^= SquareMask[t];
      visit(t);
    }
  else
    while (squares) {
      const int t = FirstSquare(squares);
      squares &= squares - 1;
      visit(t);
    }
}

// Calls visit(target) for each destination of the piece on s, in generation
// order: pawn steps, captures toward the a- then h-file, en passant; knight
// and king in list order; sliders ray by ray, nearest square first.
template <typename Visit> inline void forEachTarget(const Position& p, int s, Visit&& visit) {
  // The square must hold a piece, and a pawn must not stand on its last row, or `ahead` would
  // leave the board.
  const int code = p.board[s];
  const int side = pieceSide(code), other = opponent(side);
  const Bitboard notOwn = ~p.occupied[side];
  switch (pieceType(code)) {
  case PAWN: {
    const int forward = pawnForward(side), ahead = s + forward;
    if (p.board[ahead] == 0) {
      visit(ahead);
      // Nested in the test of the square ahead, so a pawn cannot jump over a piece.
      if (rowOf(s) == pawnStartRow(side) && p.board[ahead + forward] == 0) visit(ahead + forward);
    }
    const Bitboard enemy = p.occupied[other];
    // The file tests stop wrap-around: for a White pawn on 48, ahead is 40 and ahead - 1 is 39, at
    // the opposite edge of the board one row further on.
    if (fileOf(s) != 0 && (enemy & SquareMask[ahead - 1])) visit(ahead - 1);
    if (fileOf(s) != 7 && (enemy & SquareMask[ahead + 1])) visit(ahead + 1);
    // doubleStepSquare holds the square the enemy pawn stands on, not the one it skipped. A White
    // pawn on 27 beside a pawn that has just arrived on 28 lands on 28 - 8 = 20.
    const int passed = p.doubleStepSquare[other];
    if (passed != NO_SQUARE && ((fileOf(s) != 7 && passed == s + 1) || (fileOf(s) != 0 && passed == s - 1)) &&
        p.board[passed + forward] == 0)
      visit(passed + forward);
    break;
  }
  case KNIGHT:
    for (const std::uint8_t* t = KnightTargets[s]; *t != END_OF_LIST; ++t)
      if (notOwn & SquareMask[*t]) visit(int(*t));
    break;
  case BISHOP:
  case ROOK:
  case QUEEN: {
    const int type = pieceType(code);
    if (type != ROOK) {
      // The attack set includes the first blocker of a ray; masking with notOwn keeps it when it
      // is an enemy and drops it when it is the side's own piece.
      const Bitboard attacks = p.bishopAttacks(s) & notOwn;
      for (int d = 0; d < 4; ++d) visitRay(attacks & RayMask[s][d], DiagonalSteps[d], visit);
    }
    if (type != BISHOP) {
      const Bitboard attacks = p.rookAttacks(s) & notOwn;
      for (int d = 0; d < 4; ++d) visitRay(attacks & RayMask[s][4 + d], OrthogonalSteps[d], visit);
    }
    break;
  }
  case KING: {
    // Squares next to the enemy king are removed here, but other attacked squares remain, so
    // callers still have to test the king's steps.
    const Bitboard allowed = notOwn & ~kingZone(p.kingSquare[other]);
    for (const std::uint8_t* t = KingTargets[s]; *t != END_OF_LIST; ++t)
      if (allowed & SquareMask[*t]) visit(int(*t));
    break;
  }
  default: break;
  }
}

// Takes n by value and returns the new length; a caller that drops the result would overwrite
// these entries with its next move.
inline int pushPromotions(Move* list, int n, int from, int to, int captured, const int* order, int count) {
  for (int i = 0; i < count; ++i) list[n++] = MakeMoveRecord(from, to, order[i], PAWN, captured, MOVE_PROMOTION);
  return n;
}

// Castling moves and the moves of every piece, for a side not in check.
int generateAll(Position& p, Move* list) {
  int n = 0;
  const int side = p.sideToMove, other = opponent(side);
  const int king = p.kingSquare[side], state = p.castleState[side];
  // The side is not in check here, so the king's own square needs no test.
  if (king != NO_SQUARE) {
    if (canCastleKingside(state) && p.board[king + 1] == 0 && p.board[king + 2] == 0 &&
        !IsAttacked(p, king + 1, other) && !IsAttacked(p, king + 2, other))
      list[n++] = MakeMoveRecord(king, king + 2, NO_PIECE_TYPE, KING, 0, MOVE_CASTLE_KINGSIDE);
    // The rook crosses king - 3 but the king does not, so that square must be empty yet may be
    // attacked.
    if (canCastleQueenside(state) && p.board[king - 1] == 0 && p.board[king - 2] == 0 && p.board[king - 3] == 0 &&
        !IsAttacked(p, king - 1, other) && !IsAttacked(p, king - 2, other))
      list[n++] = MakeMoveRecord(king, king - 2, NO_PIECE_TYPE, KING, 0, MOVE_CASTLE_QUEENSIDE);
  }
  Bitboard pieces = p.occupied[side];
  while (pieces) {
    const int s = FirstSquare(pieces);
    pieces &= pieces - 1;
    const int type = pieceType(p.board[s]);
    if (type == PAWN) {
      // A pawn that changes file onto an empty square can only be capturing en passant, which is
      // how the kind is recovered from the bare target. The last-row test comes first because
      // promotions may be captures or plain steps.
      forEachTarget(p, s, [&](int t) {
        const int captured = pieceType(p.board[t]);
        if (rowOf(t) == lastRow(side))
          n = pushPromotions(list, n, s, t, captured, PromotionOrderMoves, 4);
        else if (captured == 0 && fileOf(t) != fileOf(s))
          list[n++] = MakeMoveRecord(s, t, NO_PIECE_TYPE, PAWN, PAWN, MOVE_EN_PASSANT);
        else
          list[n++] = MakeMoveRecord(s, t, NO_PIECE_TYPE, PAWN, captured, MOVE_NORMAL);
      });
    } else {
      forEachTarget(p, s, [&](int t) {
        list[n++] = MakeMoveRecord(s, t, NO_PIECE_TYPE, type, pieceType(p.board[t]), MOVE_NORMAL);
      });
    }
  }
  return n;
}

// The canonical order: key from + 128 * to, with the promotion adjustments
// (AND, not OR, so bishop and rook promotions sort last), then SortMoves.
void sortCanonical(Move* list, int n) {
  int keys[MAX_MOVES];
  for (int i = 0; i < n; ++i) {
    // The target dominates, since from is below 128. The largest key is 63 + 128 * 63 = 8127,
    // below 0x2000, so the bishop and rook masks leave 0. The queen mask keeps at most bit 0x1000:
    // 52 to 60 gives 7732, reduced to 4096, while a queen promotion on squares 0 to 7 becomes 0.
    // Knight promotions keep their full key.
    int key = list[i].from + 128 * list[i].to;
    switch (list[i].kind == MOVE_PROMOTION ? list[i].promotion : 0) {
    case BISHOP: key &= 0x4000; break;
    case ROOK: key &= 0x8000; break;
    case QUEEN: key &= 0xB000; break;
    default: break;
    }
    keys[i] = key;
  }
  SortMoves(list, keys, n);
}

// Pin test for an en-passant capture with the captured pawn lifted off the board.
int isPinnedWithoutPawn(Position& p, int pawnSquare, int from, int to) {
  const int code = p.board[pawnSquare];
  const int side = pieceSide(code);
  // Both pawns leave their squares in an en-passant capture, so the captured one must not count as
  // a blocker in the pin test. Board, occupancy and pawn set are changed together and put back
  // before returning; nothing else in the position is adjusted meanwhile.
  p.board[pawnSquare] = 0;
  p.removeOccupancy(side, pawnSquare);
  p.pawns[side] ^= SquareMask[pawnSquare];
  const int pinned = IsPinnedMove(p, from, to);
  p.pawns[side] ^= SquareMask[pawnSquare];
  p.addOccupancy(side, pawnSquare);
  p.board[pawnSquare] = PieceCode(code);
  return pinned;
}

} // namespace

// Gaps halve from count / 2 down to 1; a count of 0 or 1 does nothing. The strict comparison
// leaves equal keys alone within one gap, but swaps over larger gaps can still reorder ties, so
// replacing this with another sort would change the move order.
void SortMoves(Move* list, int* keys, int count) {
  for (int gap = count / 2; gap > 0; gap /= 2)
    for (int i = gap; i < count; ++i) {
      int j = i - gap;
      while (j >= 0 && keys[j] < keys[j + gap]) {
        std::swap(list[j], list[j + gap]);
        std::swap(keys[j], keys[j + gap]);
        if (j < gap) break;
        j -= gap;
      }
    }
}

// Gives bare squares: an en-passant landing looks like any other target, castling is absent, and
// legality is not tested.
int PieceTargets(const Position& position, int square, int* out) {
  int n = 0;
  forEachTarget(position, square, [&](int t) { out[n++] = t; });
  return n;
}

int PieceCaptures(const Position& p, int s, Move* out, int ply) {
  int n = 0;
  const int code = p.board[s];
  const int side = pieceSide(code), other = opponent(side), type = pieceType(code);
  const Bitboard enemy = p.occupied[other];
  // Counts how many leading entries of PromotionOrderCaptures are used, so queen and knight must
  // stay at its front.
  const int promotions = ply == 0 ? 4 : 2;
  switch (type) {
  case PAWN: {
    const int forward = pawnForward(side), ahead = s + forward;
    // The opponent's pawn start row is the row from which this side's next step promotes.
    const bool onSeventh = rowOf(s) == pawnStartRow(opponent(side));
    auto capture = [&](int t) {
      const int captured = pieceType(p.board[t]);
      if (onSeventh)
        n = pushPromotions(out, n, s, t, captured, PromotionOrderCaptures, promotions);
      else
        out[n++] = MakeMoveRecord(s, t, NO_PIECE_TYPE, PAWN, captured, MOVE_NORMAL);
    };
    if (fileOf(s) != 0 && (enemy & SquareMask[ahead - 1])) capture(ahead - 1);
    if (fileOf(s) != 7 && (enemy & SquareMask[ahead + 1])) capture(ahead + 1);
    // A promotion by a plain step belongs to this list too, although it captures nothing.
    if (onSeventh && p.board[ahead] == 0) n = pushPromotions(out, n, s, ahead, 0, PromotionOrderCaptures, promotions);
    const int passed = p.doubleStepSquare[other];
    if (passed != NO_SQUARE && ((fileOf(s) != 7 && passed == s + 1) || (fileOf(s) != 0 && passed == s - 1)) &&
        p.board[passed + forward] == 0)
      out[n++] = MakeMoveRecord(s, passed + forward, NO_PIECE_TYPE, PAWN, PAWN, MOVE_EN_PASSANT);
    break;
  }
  case KNIGHT:
  case KING: {
    // The king skips squares beside the enemy king, but may still be given a defended piece; the
    // caller's legality test has to reject that.
    Bitboard targets = (type == KNIGHT ? KnightAttacks[s] : KingAttacks[s] & ~kingZone(p.kingSquare[other])) & enemy;
    while (targets) {
      const int t = FirstSquare(targets);
      targets &= targets - 1;
      out[n++] = MakeMoveRecord(s, t, NO_PIECE_TYPE, type, pieceType(p.board[t]), MOVE_NORMAL);
    }
    break;
  }
  default: {
    // Most sliders attack no enemy at all: one table lookup says so before the rays are walked.
    const Bitboard attacked = (type == ROOK     ? p.rookAttacks(s)
                               : type == BISHOP ? p.bishopAttacks(s)
                                                : p.rookAttacks(s) | p.bishopAttacks(s));
    if (!(attacked & enemy)) break;
    // The first piece of each ray, when it is an enemy.
    auto nearest = [&](Bitboard ray, int step) {
      if (!ray) return;
      const int t = step < 0 ? LastSquare(ray) : FirstSquare(ray);
      if (enemy & SquareMask[t])
        out[n++] = MakeMoveRecord(s, t, NO_PIECE_TYPE, type, pieceType(p.board[t]), MOVE_NORMAL);
    };
    // Uses the pieces of both sides, so an own piece standing first on a ray hides any enemy
    // behind it.
    const Bitboard occupancy = p.allOccupied();
    if (type != ROOK)
      for (int d = 0; d < 4; ++d) nearest(RayMask[s][d] & occupancy, DiagonalSteps[d]);
    if (type != BISHOP)
      for (int d = 0; d < 4; ++d) nearest(RayMask[s][4 + d] & occupancy, OrthogonalSteps[d]);
    break;
  }
  }
  return n;
}

// Looks outward from q instead of generating for the whole side. An empty q is reached by pawn
// steps, an occupied one by pawn captures, so q is expected to be empty or hold an enemy piece.
// The king is reported as well.
int PiecesReaching(const Position& p, int q, int side, int* out) {
  int n = 0;
  const Bitboard pawns = p.pawns[side];
  auto pawnOn = [&](int s) { return s >= 0 && s < 64 && (pawns & SquareMask[s]); };
  const int back = -pawnForward(side); // from the square toward the side's pawns
  if (p.board[q] == 0) {
    if (pawnOn(q + back)) out[n++] = q + back;
    const int doubleStepRow = side == WHITE ? 4 : 3;
    // For White on q = 36 this needs 44 empty and a pawn on 52.
    if (rowOf(q) == doubleStepRow && p.board[q + back] == 0 && pawnOn(q + 2 * back)) out[n++] = q + 2 * back;
  } else if (rowOf(q) != lastRow(opponent(side))) {
    // Black reads q - 9 then q - 7; White q + 9 then q + 7.
    const int first = side == BLACK ? q - 9 : q + 9, second = side == BLACK ? q - 7 : q + 7;
    // Guards the edges: q - 9 and q + 7 lie one file toward file 0, q - 7 and q + 9 one file
    // toward file 7.
    const bool firstOk = side == BLACK ? fileOf(q) != 0 : fileOf(q) != 7;
    const bool secondOk = side == BLACK ? fileOf(q) != 7 : fileOf(q) != 0;
    if (firstOk && pawnOn(first)) out[n++] = first;
    if (secondOk && pawnOn(second)) out[n++] = second;
  }
  for (const std::uint8_t* t = KnightTargets[q]; *t != END_OF_LIST; ++t)
    if (p.knights[side] & SquareMask[*t]) out[n++] = *t;
  for (const std::uint8_t* t = KingTargets[q]; *t != END_OF_LIST; ++t)
    if (p.kings[side] & SquareMask[*t]) out[n++] = *t;
  const Bitboard occupancy = p.allOccupied();
  // The first piece met on each ray is the one slider that could arrive along it, provided it
  // moves that way.
  for (int d = 0; d < 4; ++d) {
    const Bitboard diagonal = RayMask[q][d] & occupancy;
    if (diagonal) {
      const int s = DiagonalSteps[d] < 0 ? LastSquare(diagonal) : FirstSquare(diagonal);
      if (p.bishopsQueens[side] & SquareMask[s]) out[n++] = s;
    }
    const Bitboard straight = RayMask[q][4 + d] & occupancy;
    if (straight) {
      const int s = OrthogonalSteps[d] < 0 ? LastSquare(straight) : FirstSquare(straight);
      if (p.rooksQueens[side] & SquareMask[s]) out[n++] = s;
    }
  }
  return n;
}

// The side to move must be in check with its king on the board.
int GenerateEvasions(MoveGenerator& generator, Move* list, bool capturesOnly) {
  Position& p = *generator.position;
  const int side = p.sideToMove, other = opponent(side), king = p.kingSquare[side];
  const Bitboard checkers = Attackers(p, king, other);
  const int checker = FirstSquare(checkers);
  const int checkerCount = PopCount(checkers);
  int n = 0;

  // One capture or interposition cannot answer two checkers, so a double check goes straight to
  // the king steps, and gives nothing when capturesOnly is set.
  if (checkerCount == 1) {
    const int checkerType = pieceType(p.board[checker]);
    // Captures of the checking piece.
    Bitboard capturers = Attackers(p, checker, side);
    while (capturers) {
      const int d = FirstSquare(capturers);
      capturers &= capturers - 1;
      const int type = pieceType(p.board[d]);
      if (type == KING) {
        // The king may take the checker only if no other enemy piece defends it.
        if (checkerType == KING || !IsAttacked(p, checker, other))
          list[n++] = MoveFromSquares(p, king, checker, NO_PIECE_TYPE);
      } else if (!IsPinnedMove(p, d, checker)) {
        if (type == PAWN && rowOf(checker) == lastRow(side))
          n = pushPromotions(list, n, d, checker, checkerType, PromotionOrderEvasions, 4);
        else
          list[n++] = MoveFromSquares(p, d, checker, NO_PIECE_TYPE);
      }
    }
    // En passant of a checking pawn.
    if (p.doubleStepSquare[other] == checker) {
      // Taking a pawn that gave check by its double step lands behind it, not on the checker's
      // square, so the loop over capturers cannot find it.
      const int landing = checker + pawnForward(side);
      const int ownPawn = makePiece(side, PAWN);
      if (fileOf(checker) != 7 && p.board[checker + 1] == ownPawn &&
          !isPinnedWithoutPawn(p, checker, checker + 1, landing))
        list[n++] = MakeMoveRecord(checker + 1, landing, NO_PIECE_TYPE, PAWN, PAWN, MOVE_EN_PASSANT);
      if (fileOf(checker) != 0 && p.board[checker - 1] == ownPawn &&
          !isPinnedWithoutPawn(p, checker, checker - 1, landing))
        list[n++] = MakeMoveRecord(checker - 1, landing, NO_PIECE_TYPE, PAWN, PAWN, MOVE_EN_PASSANT);
    }
    if (capturesOnly) return n;
    // Interpositions on the checking line, from the checker toward the king.
    if (checkerType != KNIGHT && checkerType != PAWN) {
      // A line across the board has at most six squares strictly between its ends.
      int between[8];
      const int count = SquaresBetween(checker, king, between);
      for (int i = 0; i < count; ++i) {
        int reaching[16];
        const int found = PiecesReaching(p, between[i], side, reaching);
        for (int j = 0; j < found; ++j) {
          const int from = reaching[j];
          const int type = pieceType(p.board[from]);
          // The king cannot shield itself, and a pinned piece would open another line.
          if (type == KING || IsPinnedMove(p, from, between[i])) continue;
          if (type == PAWN && rowOf(between[i]) == lastRow(side))
            n = pushPromotions(list, n, from, between[i], 0, PromotionOrderEvasions, 4);
          else
            list[n++] = MoveFromSquares(p, from, between[i], NO_PIECE_TYPE);
        }
      }
    }
  }
  if (capturesOnly) return n;

  // King steps: not onto an attacked square, not back along a checking line.
  forEachTarget(p, king, [&](int t) {
    // This return skips one target, not the whole generation. The king still stands on its old
    // square during the test, so it hides the square behind it from a checking slider.
    if (IsAttacked(p, t, other)) return;
    // A single checker's capture is already in the list. With two checkers none was added, so
    // taking an undefended one is found here.
    if (checkerCount == 1 && t == checker) return;
    Bitboard sliders = checkers;
    while (sliders) {
      const int x = FirstSquare(sliders);
      sliders &= sliders - 1;
      const int type = pieceType(p.board[x]);
      // With a rook on 0 and the king on 3, square 4 looks unattacked because the king blocks the
      // row. The step from 0 toward 4 is 1 and 3 + 1 = 4, so the move is dropped.
      if ((type == BISHOP || type == ROOK || type == QUEEN) && king + Direction[x][t] == t) return;
    }
    list[n++] = MoveFromSquares(p, king, t, NO_PIECE_TYPE);
  });
  return n;
}

int GenerateMoves(MoveGenerator& generator, Move* list, bool sorted) {
  Position& p = *generator.position;
  const int n = NotInCheck(p) ? generateAll(p, list) : GenerateEvasions(generator, list, false);
  if (sorted) sortCanonical(list, n);
  return n;
}

int GenerateCaptures(MoveGenerator& generator, Move* list) {
  Position& p = *generator.position;
  int n = 0;
  if (!NotInCheck(p)) {
    n = GenerateEvasions(generator, list, false);
  } else {
    Bitboard pieces = p.occupied[p.sideToMove];
    while (pieces) {
      const int s = FirstSquare(pieces);
      pieces &= pieces - 1;
      // PieceCaptures fills its output from index 0, hence list + n and the added count.
      n += PieceCaptures(p, s, list + n, generator.ply);
    }
  }
  // Evasions are counted here as well as captures.
  generator.generatedCount += n;
  return n;
}

int GenerateLegalMoves(Position& p, Move* list, bool sorted) {
  MoveGenerator generator(p, 0);
  Move pseudo[MAX_MOVES];
  const int count = GenerateMoves(generator, pseudo, sorted);
  // Read before the loop because MakeMove passes the turn: inside the loop p.sideToMove is the
  // opponent.
  const int mover = p.sideToMove;
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const UndoInfo undo = SaveUndo(p);
    MakeMove(p, pseudo[i]);
    // Survivors are copied in their original sequence, so a sorted list stays sorted.
    if (!IsAttacked(p, p.kingSquare[mover], p.sideToMove)) list[n++] = pseudo[i];
    UnmakeMove(p, pseudo[i], undo);
  }
  return n;
}

int CountLegalMoves(Position& p) {
  const int side = p.sideToMove, other = opponent(side);
  const int king = p.kingSquare[side];
  // Evasions are already legal, so their number is the answer.
  if (!NotInCheck(p)) {
    MoveGenerator generator(p, 0);
    Move list[MAX_MOVES];
    return GenerateEvasions(generator, list, false);
  }
  const Bitboard own = p.occupied[side], occupancy = p.allOccupied();

  // Pieces pinned to the king may only move along the pin line.
  Bitboard pinned = 0;
  // Entries are filled only for squares set in `pinned`; the others are uninitialised and must not
  // be read.
  Bitboard pinLine[64];
  if (king != NO_SQUARE) {
    // The line tables are read at index 0, not with the board's occupancy, so sliders behind
    // blockers are found too.
    Bitboard snipers = ((RowAttacks[king][0] | FileAttacks[king][0]) & p.rooksQueens[other]) |
                       ((DiagA1H8Attacks[king][0] | DiagA8H1Attacks[king][0]) & p.bishopsQueens[other]);
    while (snipers) {
      const int sniper = FirstSquare(snipers);
      snipers &= snipers - 1;
      const Bitboard blockers = BetweenMask[king][sniper] & occupancy;
      // Exactly one blocker, and an own one: clearing its lowest bit must leave nothing. With two
      // blockers, moving either still leaves the king covered.
      if (blockers && !(blockers & (blockers - 1)) && (blockers & own)) {
        const int s = FirstSquare(blockers);
        pinned |= blockers;
        // The sniper's square belongs to the line because capturing it ends the pin. With king 60,
        // rook 4 and an own rook on 28, moves to 20 or 4 count, while 27 does not.
        pinLine[s] = BetweenMask[king][sniper] | SquareMask[sniper];
      }
    }
  }

  int count = 0;
  Move list[MAX_MOVES];
  const int n = generateAll(p, list);
  for (int i = 0; i < n; ++i) {
    const Move& m = list[i];
    // The king still stands on its old square in this test, which hides nothing: a slider aiming
    // through it would already be giving check.
    if (m.moved == KING) {
      // Castling was generated with its squares tested; a step must not land on an attacked square.
      if (m.kind != MOVE_NORMAL || !IsAttacked(p, m.to, other)) ++count;
    } else if (m.kind == MOVE_EN_PASSANT) {
      // Two pawns leave one row at once: test by making the move.
      const UndoInfo undo = SaveUndo(p);
      // Pin lines miss this case: with king 24, pawns 27 and 28 and an enemy rook on 31 there are
      // two blockers, so neither is marked pinned, yet the capture removes both.
      MakeMove(p, m);
      if (!IsAttacked(p, p.kingSquare[side], other)) ++count;
      UnmakeMove(p, m, undo);
    } else if (!(pinned & SquareMask[m.from]) || (pinLine[m.from] & SquareMask[m.to])) {
      ++count;
    }
  }
  return count;
}

} // namespace tarn
