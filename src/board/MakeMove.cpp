/*
 * Plays and takes back moves on a position while keeping its parallel views (board codes,
 * bitboards, occupancy, material, pawn counts, hash keys) in step. A caller takes SaveUndo before
 * MakeMove or MakeMoveFast and hands the result to UnmakeMove with the same move. Pieces are put
 * back from the move itself; what the move cannot tell comes from the undo record. Making a move
 * pushes one key to keyHistory and taking it back pops one, so moves must be undone last first.
 */
#include "board/MakeMove.h"

#include <cstdlib>

namespace tarn {

Move MoveFromSquares(const Position& position, int from, int to, int promotion) {
  if (from == NO_SQUARE) return NO_MOVE;
  // The board and the two squares decide the kind of move, and legality is not checked. The piece
  // must belong to the side to move, whose last row marks a promotion.
  const int moved = pieceType(position.board[from]);
  int captured = pieceType(position.board[to]);
  int kind = MOVE_NORMAL;
  if (moved == PAWN) {
    if (rowOf(to) == lastRow(position.sideToMove))
      kind = MOVE_PROMOTION;
    else if (position.board[to] == 0 && fileOf(to) != fileOf(from)) {
      // A pawn that changes file onto an empty square can only be capturing en passant; the victim
      // does not stand on the target square, so its type is set here.
      kind = MOVE_EN_PASSANT;
      captured = PAWN;
    }
  } else if (moved == KING && std::abs(to - from) == 2) {
    kind = to > from ? MOVE_CASTLE_KINGSIDE : MOVE_CASTLE_QUEENSIDE;
  }
  return MakeMoveRecord(from, to, promotion, moved, captured, kind);
}

UndoInfo SaveUndo(const Position& position) {
  UndoInfo undo;
  // Must run before the move is made. The 64-bit keys are kept as 32-bit halves, which UnmakeMove
  // joins again.
  undo.keyLow = std::uint32_t(position.key);
  undo.keyHigh = std::uint32_t(position.key >> 32);
  undo.pawnKeyLow = std::uint32_t(position.pawnKey);
  undo.pawnKeyHigh = std::uint32_t(position.pawnKey >> 32);
  undo.reversibleCount = position.reversibleCount;
  undo.castleState[BLACK] = position.castleState[BLACK];
  undo.castleState[WHITE] = position.castleState[WHITE];
  undo.doubleStepSquare[BLACK] = position.doubleStepSquare[BLACK];
  undo.doubleStepSquare[WHITE] = position.doubleStepSquare[WHITE];
  undo.checkState = position.checkState;
  return undo;
}

void UpdateCastleState(Position& position, int side, int square) {
  int& state = position.castleState[side];
  if (state == CASTLED_KINGSIDE || state == CASTLED_QUEENSIDE) return;
  // Only a rook leaving (or taken on) its own corner costs a right: another
  // rook on the a- or h-file (say a promoted one) says nothing about the
  // corner rook.
  if (rowOf(square) != (side == WHITE ? 7 : 0)) return;
  if (fileOf(square) == 0) {
    if (state == CASTLE_BOTH)
      state = CASTLE_KINGSIDE_ONLY;
    else if (state == CASTLE_QUEENSIDE_ONLY)
      state = CASTLE_NONE;
  } else if (fileOf(square) == 7) {
    if (state == CASTLE_BOTH)
      state = CASTLE_QUEENSIDE_ONLY;
    else if (state == CASTLE_KINGSIDE_ONLY)
      state = CASTLE_NONE;
  }
}

namespace {

// Moves a piece of `side` between two squares: board, piece bitboards and occupancy.
inline void shiftPiece(Position& p, int side, int type, int from, int to) {
  // The toggle below flips both squares at once, so the piece must stand on the first square and
  // its bitboard must be empty on the second.
  p.board[to] = p.board[from];
  p.board[from] = 0;
  p.togglePiece(side, type, SquareMask[from] | SquareMask[to]);
  p.removeOccupancy(side, from);
  p.addOccupancy(side, to);
}

inline void addMaterial(MaterialRecord& m, int type) {
  m.value += PieceValue[type];
  m.counts += PieceCountUnit[type];
  m.phase += PhaseWeight[type];
}
inline void removeMaterial(MaterialRecord& m, int type) {
  m.value -= PieceValue[type];
  m.counts -= PieceCountUnit[type];
  m.phase -= PhaseWeight[type];
}

// Castling: king two squares toward the rook, rook to the square the king crossed.
template <bool UpdateKey> void makeCastle(Position& p, int side, bool kingside) {
  // Kingside from e1 (60): king to 62, rook from 63 to 61. Queenside: king to 58, rook from 56 to
  // 59.
  const int king = p.kingSquare[side];
  const int kingTo = kingside ? king + 2 : king - 2;
  const int rookFrom = kingside ? king + 3 : king - 4;
  const int rookTo = kingside ? king + 1 : king - 1;
  const int kingCode = makePiece(side, KING), rookCode = makePiece(side, ROOK);
  p.reversibleCount = 0;
  // The castled states are final: later king and rook moves leave them as they are.
  p.castleState[side] = kingside ? CASTLED_KINGSIDE : CASTLED_QUEENSIDE;
  p.board[king] = p.board[rookFrom] = 0;
  p.board[rookTo] = PieceCode(rookCode);
  p.board[kingTo] = PieceCode(kingCode);
  p.kingSquare[side] = kingTo;
  if constexpr (UpdateKey)
    p.key ^= ZobristTable[king][kingCode] ^ ZobristTable[kingTo][kingCode] ^ ZobristTable[rookFrom][rookCode] ^
             ZobristTable[rookTo][rookCode];
  p.togglePiece(side, KING, SquareMask[king] | SquareMask[kingTo]);
  p.togglePiece(side, ROOK, SquareMask[rookFrom] | SquareMask[rookTo]);
  p.removeOccupancy(side, king);
  p.removeOccupancy(side, rookFrom);
  p.addOccupancy(side, kingTo);
  p.addOccupancy(side, rookTo);
}

template <bool UpdateKey> void makePieceMove(Position& p, const Move& m, int side) {
  const int from = m.from, to = m.to;
  const int pawnCode = makePiece(side, PAWN);
  p.doubleStepSquare[side] = NO_SQUARE;
  if (m.moved == PAWN) {
    p.reversibleCount = 0;
    const Key fromKey = ZobristTable[from][pawnCode];
    if (m.kind == MOVE_PROMOTION) {
      const int promotedCode = makePiece(side, m.promotion);
      // The promoted piece is no pawn, so pawnKey loses the old square and gains nothing.
      p.pawnKey ^= fromKey;
      if constexpr (UpdateKey) p.key ^= fromKey ^ ZobristTable[to][promotedCode];
      p.board[to] = PieceCode(promotedCode);
      removeMaterial(p.material[side], PAWN);
      addMaterial(p.material[side], m.promotion);
      p.togglePiece(side, m.promotion, SquareMask[to]);
    } else {
      const Key moveKey = fromKey ^ ZobristTable[to][pawnCode];
      p.pawnKey ^= moveKey;
      if constexpr (UpdateKey) p.key ^= moveKey;
      p.board[to] = PieceCode(pawnCode);
      // Stores the landing square, not the passed one: e2 (52) to e4 (36) differs by 16 and
      // records 36.
      if (m.kind != MOVE_EN_PASSANT && std::abs(to - from) == 16) p.doubleStepSquare[side] = to;
      p.pawns[side] |= SquareMask[to];
      ++p.pawnsOnFile[fileOf(to)][side];
    }
    p.pawns[side] &= ~SquareMask[from];
    --p.pawnsOnFile[fileOf(from)][side];
  } else {
    const int code = p.board[from];
    if constexpr (UpdateKey) p.key ^= ZobristTable[from][code] ^ ZobristTable[to][code];
    p.board[to] = PieceCode(code);
    p.togglePiece(side, m.moved, SquareMask[from] | SquareMask[to]);
    if (m.moved == ROOK)
      UpdateCastleState(p, side, from);
    else if (m.moved == KING) {
      p.kingSquare[side] = to;
      if (p.castleState[side] != CASTLED_KINGSIDE && p.castleState[side] != CASTLED_QUEENSIDE)
        p.castleState[side] = CASTLE_NONE;
    }
  }
  p.board[from] = 0;
  p.removeOccupancy(side, from);
  p.addOccupancy(side, to);

  if (m.captured == 0) return;
  // The capture: the victim leaves the opponent's sets.
  const int other = opponent(side);
  p.reversibleCount = 0;
  // The en-passant victim stands where its double step ended, so that field must still be set at
  // this point.
  const int square = m.kind == MOVE_EN_PASSANT ? p.doubleStepSquare[other] : to;
  const int victimCode = makePiece(other, m.captured);
  removeMaterial(p.material[other], m.captured);
  p.removeOccupancy(other, square);
  p.key ^= ZobristTable[square][victimCode];
  switch (m.captured) {
  case PAWN:
    p.pawns[other] &= ~SquareMask[square];
    --p.pawnsOnFile[fileOf(square)][other];
    p.pawnKey ^= ZobristTable[square][victimCode];
    // An ordinary capture has already overwritten the victim's board code; en passant has not.
    if (m.kind == MOVE_EN_PASSANT) p.board[square] = 0;
    break;
  case ROOK:
    UpdateCastleState(p, other, to);
    p.togglePiece(other, ROOK, SquareMask[square]);
    break;
  case KING:
    p.kings[other] &= ~SquareMask[square];
    // With no king square, IsAttacked answers 0 and FindPin reports no pin, so the position can
    // still be queried after a king capture.
    p.kingSquare[other] = NO_SQUARE;
    p.castleState[other] = CASTLE_NONE;
    break;
  default: p.togglePiece(other, m.captured, SquareMask[square]); break;
  }
}

template <bool UpdateKey> void makeMove(Position& p, const Move& m) {
  const int side = p.sideToMove, other = opponent(side);
  p.checkState = CHECK_UNKNOWN;
  // Counted first, then reset to 0 by pawn moves, captures and castling: a quiet knight move takes
  // 7 to 8, a pawn move takes it to 0.
  ++p.reversibleCount;
  if (m.kind == MOVE_CASTLE_KINGSIDE || m.kind == MOVE_CASTLE_QUEENSIDE)
    makeCastle<UpdateKey>(p, side, m.kind == MOVE_CASTLE_KINGSIDE);
  else
    makePieceMove<UpdateKey>(p, m, side);
  // Cleared after the move, because an en-passant capture reads it to find the victim.
  p.doubleStepSquare[other] = NO_SQUARE;
  // Bit 0 of the key is the side to move: 1 for Black, 0 for White.
  if constexpr (UpdateKey) p.key = other == BLACK ? p.key | 1 : p.key & ~Key(1);
  p.keyHistory.push_back(p.key);
  p.sideToMove = other;
}

} // namespace

void MakeMove(Position& p, const Move& m) {
  // A null move just passes the turn: no piece, castling right or double-step square changes, but
  // a key is still pushed for UnmakeMove to pop.
  if (m.from == NO_SQUARE) {
    p.checkState = CHECK_UNKNOWN;
    ++p.reversibleCount;
    p.sideToMove = opponent(p.sideToMove);
    p.key = p.sideToMove == BLACK ? p.key | 1 : p.key & ~Key(1);
    p.keyHistory.push_back(p.key);
    return;
  }
  makeMove<true>(p, m);
}

// Leaves the moving piece and the side bit out of key, so key does not stand for the new position;
// UnmakeMove restores the saved one. Null moves must go through MakeMove, as there is no test for
// them here.
void MakeMoveFast(Position& p, const Move& m) { makeMove<false>(p, m); }

void UnmakeMove(Position& p, const Move& m, const UndoInfo& undo) {
  const int side = opponent(p.sideToMove), other = p.sideToMove;
  p.sideToMove = side;
  if (m.from != NO_SQUARE) {
    if (m.kind == MOVE_CASTLE_KINGSIDE || m.kind == MOVE_CASTLE_QUEENSIDE) {
      const int king = p.kingSquare[side];
      const bool kingside = m.kind == MOVE_CASTLE_KINGSIDE;
      // The king is still on its castled square: kingside it goes from 62 back to 60 and the rook
      // from 61 to 63; queenside from 58 to 60 and the rook from 59 to 56.
      const int kingHome = kingside ? king - 2 : king + 2;
      const int rookNow = kingside ? king - 1 : king + 1;
      const int rookHome = kingside ? king + 1 : king - 2;
      shiftPiece(p, side, KING, king, kingHome);
      shiftPiece(p, side, ROOK, rookNow, rookHome);
      p.kingSquare[side] = kingHome;
    } else {
      const int from = m.from, to = m.to;
      // shiftPiece would carry the promoted piece back, so the pawn is set by hand. The promotion
      // did not raise the pawn count of the target file, so only the old file's count changes.
      if (m.kind == MOVE_PROMOTION) {
        p.board[from] = PieceCode(makePiece(side, PAWN));
        p.board[to] = 0;
        p.togglePiece(side, m.promotion, SquareMask[to]);
        p.pawns[side] |= SquareMask[from];
        p.removeOccupancy(side, to);
        p.addOccupancy(side, from);
        removeMaterial(p.material[side], m.promotion);
        addMaterial(p.material[side], PAWN);
        ++p.pawnsOnFile[fileOf(from)][side];
      } else {
        // Runs before the captured piece is put back, because it empties the target square on the
        // board.
        shiftPiece(p, side, m.moved, to, from);
        if (m.moved == PAWN) {
          --p.pawnsOnFile[fileOf(to)][side];
          ++p.pawnsOnFile[fileOf(from)][side];
        } else if (m.moved == KING) {
          p.kingSquare[side] = from;
        }
      }
      if (m.captured != 0) {
        // makeMove has cleared the double-step square, so the victim's square is worked out
        // instead: White taking on e6 (20) puts the pawn back on e5 (28).
        const int square = m.kind == MOVE_EN_PASSANT ? to - pawnForward(side) : to;
        p.board[square] = PieceCode(makePiece(other, m.captured));
        p.togglePiece(other, m.captured, SquareMask[square]);
        p.addOccupancy(other, square);
        addMaterial(p.material[other], m.captured);
        if (m.captured == PAWN)
          ++p.pawnsOnFile[fileOf(square)][other];
        else if (m.captured == KING)
          p.kingSquare[other] = square;
      }
    }
  }
  p.key = Key(undo.keyLow) | (Key(undo.keyHigh) << 32);
  p.pawnKey = Key(undo.pawnKeyLow) | (Key(undo.pawnKeyHigh) << 32);
  p.reversibleCount = undo.reversibleCount;
  p.castleState[BLACK] = undo.castleState[BLACK];
  p.castleState[WHITE] = undo.castleState[WHITE];
  p.doubleStepSquare[BLACK] = undo.doubleStepSquare[BLACK];
  p.doubleStepSquare[WHITE] = undo.doubleStepSquare[WHITE];
  p.checkState = undo.checkState;
  p.keyHistory.pop_back();
}

} // namespace tarn
