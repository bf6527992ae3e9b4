/*
 * Scores a position in two halves that callers add together: a material balance from the two
 * material records, and a positional score built term by term. Each helper scores one side, and
 * evaluateWith adds White's result and subtracts Black's, flipping the sign at the end when Black
 * is to move. Outside the endgame it may stop early, once the running score lies far enough
 * outside the caller's window. The pawn and king caches and the root side live in the Evaluator,
 * so prepareEvaluation belongs before a search. The traced instance runs the same steps without
 * early exits and records each term.
 */
#include "engine/Evaluation.h"

#include "engine/DrawRules.h"
#include "engine/Endgame.h"
#include "engine/EvaluationTables.h"
#include "engine/MaterialCounts.h"

#include <algorithm>
#include <cassert>

namespace tarn {

namespace {

// clang-format off
// Placement tables, a8 first.
constexpr int KnightPlacement[64] = {
  -4, 0, 0, 0, 0, 0, 0, -4,
  -4, 0, 2, 2, 2, 2, 0, -4,
  -4, 2, 3, 2, 2, 3, 2, -4,
  -4, 2, 2, 5, 5, 2, 2, -4,
  -4, 2, 2, 5, 5, 2, 2, -4,
  -4, 2, 3, 2, 2, 3, 2, -4,
  -4, 0, 2, 2, 2, 2, 0, -4,
  -4, 0, 0, 0, 0, 0, 0, -4,
};
// Like the knight and queen tables, this one is the same from top to bottom, so both sides read it
// with the raw square. It counts in every phase, BishopPlacement only outside the endgame.
constexpr int BishopBase[64] = {
  -2, -2, -2, -2, -2, -2, -2, -2,
  -2,  0,  0,  0,  0,  0,  0, -2,
  -2,  0,  1,  1,  1,  1,  0, -2,
  -2,  0,  1,  2,  2,  1,  0, -2,
  -2,  0,  1,  2,  2,  1,  0, -2,
  -2,  0,  1,  1,  1,  1,  0, -2,
  -2,  0,  0,  0,  0,  0,  0, -2,
  -2, -2, -2, -2, -2, -2, -2, -2,
};
// White's; Black reads the vertical mirror image.
constexpr int BishopPlacement[64] = {
   3,  0,  0,  0,  0,  0,  0,  3,
   0,  3,  0,  0,  0,  0,  3,  0,
   0,  0,  3,  0,  0,  3,  0,  0,
   0,  0,  0,  3,  3,  0,  0,  0,
   0,  0,  0,  3,  3,  0,  0,  0,
   0,  0,  3,  0,  0,  3,  0,  0,
   0,  3,  0,  0,  0,  0,  3,  0,
  -3, -6, -6, -6, -6, -6, -6, -3,
};
constexpr int QueenPlacement[64] = {
  -2, 0, 0, 0, 0, 0, 0, -2,
  -2, 0, 0, 0, 0, 0, 0, -2,
  -2, 0, 1, 1, 1, 1, 0, -2,
  -2, 0, 1, 2, 2, 1, 0, -2,
  -2, 0, 1, 2, 2, 1, 0, -2,
  -2, 0, 1, 1, 1, 1, 0, -2,
  -2, 0, 0, 0, 0, 0, 0, -2,
  -2, 0, 0, 0, 0, 0, 0, -2,
};
// clang-format on

// [safe squares 0..8]
constexpr int KnightMobility[9] = {-6, -1, 1, 2, 3, 4, 5, 6, 7};
// [the opponent's phase 0..12]
constexpr int PasserAgainstPhase[13] = {12, 8, 5, 3, 2, 1, 0, -2, -4, -6, -6, -6, -6};
// [the pawn's relative rank 0..8]
constexpr int RookBehindPasser[9] = {-6, 0, 2, 4, 6, 8, 9, 10, 0};
// Indexed by the pawn's relative rank, like RookBehindPasser, but subtracted.
constexpr int PasserBlockade[9] = {0, 2, 2, 4, 5, 6, 7, 7, 0};
// [the opponent's phase 0..12]
constexpr int FreePasser[13] = {35, 28, 23, 17, 13, 10, 7, 5, 4, 3, 3, 3, 3};
// [castling state 0..5]
constexpr int CastlingBonus[6] = {-2, -4, -6, 11, 8, -12};

constexpr int TRAPPED_BISHOP = 280;
// The lazy margins stand for how far the steps after each exit are expected to move the score. The
// first is wider because king placement and passed pawns are still to come. A new or larger term
// after an exit calls for a look at its margin.
constexpr int LAZY_MARGIN_KING = 160;
constexpr int LAZY_MARGIN_PASSERS = 60;

// Values below this, or an exact king and two knights, cannot force mate.
constexpr int WEAK_MATERIAL = 2320;
// The test against this is strict, so a lead of 256 is still halved and one of 257 is not.
constexpr int DRAWISH_DIFFERENCE = 257;
constexpr int TRADING_THRESHOLD = 128;
constexpr int IMBALANCE = 50;

// Asked about the side that is ahead: a weak leader has its lead cut down, since extra material
// that cannot mate is worth little.
bool isWeak(const MaterialRecord& record) { return record.value < WEAK_MATERIAL || record.counts == KING_TWO_KNIGHTS; }

// materialBalance on explicit records.
int balance(const MaterialRecord& own, const MaterialRecord& opp) {
  // Integer division truncates toward zero, so the scaled results below have the same size for a
  // lead and for an equal deficit.
  const int d = own.value - opp.value;
  // Without pawns nothing can promote. Against a bare king a lead of 640 becomes 704 when the
  // leader can force mate and 128 when it is weak. If both sides have pieces, a gap below
  // DRAWISH_DIFFERENCE is halved; larger gaps fall through to the general rules.
  if (countOf(own, PAWN) == 0 && countOf(opp, PAWN) == 0) {
    if (opp.counts == BARE_KING && d >= 1) return isWeak(own) ? d / 5 : d + d / 10;
    if (own.counts != BARE_KING) {
      if (d < 0 && -d < DRAWISH_DIFFERENCE) return d / 2;
    } else if (d < 0) {
      return isWeak(opp) ? d / 5 : d - d / 10;
    }
    if (d >= 0 && d < DRAWISH_DIFFERENCE) return d / 2;
  }
  // Reached with pawns on the board or with a large pawnless gap. A weak leader keeps two fifths
  // of its lead, so 200 becomes 80, and neither the imbalance nor the trading bonus is added.
  if ((d > 0 && isWeak(own)) || (d < 0 && isWeak(opp))) return 2 * d / 5;

  // Minor pieces against a rook or pawns.
  int imbalance = 0;
  const int ownMinors = countOf(own, KNIGHT) + countOf(own, BISHOP);
  const int oppMinors = countOf(opp, KNIGHT) + countOf(opp, BISHOP);
  // With equal queens and rooks, one extra minor piece is enough for the bonus. With unequal rooks
  // the surplus must be at least two: two minors against a rook earn 50, one minor against a rook
  // earns nothing.
  if (ownMinors != oppMinors) {
    if (countOf(own, QUEEN) != countOf(opp, QUEEN))
      imbalance = countOf(own, QUEEN) > 0 ? IMBALANCE : -IMBALANCE;
    else if (countOf(own, ROOK) == countOf(opp, ROOK))
      imbalance = ownMinors > oppMinors ? IMBALANCE : -IMBALANCE;
    else if (ownMinors > oppMinors + 1)
      imbalance = IMBALANCE;
    else if (oppMinors > ownMinors + 1)
      imbalance = -IMBALANCE;
  }

  // The side ahead likes to trade pieces: its lead counts more as the pieces go.
  if (d >= TRADING_THRESHOLD) {
    // The leader's own pieces set the bonus. With n = 3000 the factor is 80 - 40 = 40, so a lead
    // of 192 gains 40 * 192 / 576 = 13. The factor reaches 0 at n = 4000, so the cut-off there
    // causes no jump.
    const int n = nonPawnValue(own);
    if (n >= 4000) return d + imbalance;
    return d + imbalance + (80 - (n - 2000) / 25) * d / 576;
  }
  // The mirror case: the opponent leads, so its pieces set the factor, and -d keeps the product
  // positive before it is subtracted.
  if (d <= -TRADING_THRESHOLD) {
    const int n = nonPawnValue(opp);
    if (n >= 4000) return d + imbalance;
    return d + imbalance - (80 - (n - 2000) / 25) * (-d) / 576;
  }
  return d + imbalance;
}

// Value, counts and phase must change together, because balance reads both the value and the exact
// counts. Callers pass a copy, not the position's own record.
void removePiece(MaterialRecord& record, int type) {
  record.value -= PieceValue[type];
  record.counts -= PieceCountUnit[type];
  record.phase -= PhaseWeight[type];
}
void addPiece(MaterialRecord& record, int type) {
  record.value += PieceValue[type];
  record.counts += PieceCountUnit[type];
  record.phase += PhaseWeight[type];
}

// The cap keeps the phase a valid index into the 13-entry tables PasserAgainstPhase and
// FreePasser.
int cappedPhase(const Position& position, int side) { return std::min(position.material[side].phase, 12); }

bool holds(Bitboard set, int square) { return (set & squareBit(square)) != 0; }

// Nearest square of a non-empty set on the side's file toward its back rank (behind)
// or toward its promotion rank (ahead).
int nearestBehind(int side, Bitboard set) { return side == WHITE ? FirstSquare(set) : LastSquare(set); }

// The side's passers are outside and cannot be held by the enemy pawns on their wing.
bool hasFreePasser(const Position& position, int side, const PawnEntry& own, const PawnEntry& opp) {
  // The passed files are numbered from 1. The side's outermost passer must be at least two files
  // nearer an edge than the enemy's: with the enemy's first passer on file 3, one on file 1
  // qualifies and one on file 2 does not.
  const bool outside = own.min_passed_file < opp.min_passed_file - 1 || own.max_passed_file > opp.max_passed_file + 1;
  if (!outside) return false;
  if (opp.protected_passer && !own.protected_passer) return false;
  const Bitboard allPawns = position.pawns[WHITE] | position.pawns[BLACK];
  const Bitboard enemyPawns = position.pawns[opponent(side)];
  // The file masks are indexed from 0, hence the subtraction.
  const int low = own.min_passed_file - 1, high = own.max_passed_file - 1;
  // A passer on the left half needs some pawn, of either side, to its right and no enemy pawn to
  // its left. For file 2 that means a pawn somewhere on c to h and no enemy pawn on the a-file.
  // The next line mirrors this for the right half.
  if (own.min_passed_file <= 4 && (allPawns & FilesRightOf[low]) && !(enemyPawns & FilesLeftOf[low])) return true;
  if (own.max_passed_file >= 5 && (allPawns & FilesLeftOf[high]) && !(enemyPawns & FilesRightOf[high])) return true;
  return false;
}

// Outside passed pawns, White's view.
int outsidePassers(const Position& position, const PawnEntry& white, const PawnEntry& black, const int (&phase)[2]) {
  const bool whiteFree = hasFreePasser(position, WHITE, white, black);
  const bool blackFree = hasFreePasser(position, BLACK, black, white);
  // The bonus is looked up by the opponent's phase: the fewer pieces it has left to stop the pawn,
  // the more the passer is worth. When both sides have a free passer the result is 0.
  if (whiteFree != blackFree) return whiteFree ? FreePasser[phase[BLACK]] : -FreePasser[phase[WHITE]];
  // Both flags are equal here, so this means that neither side has a free passer; a protected
  // passer held by one side alone then earns the same bonus.
  if (!whiteFree) {
    if (white.protected_passer && !black.protected_passer) return FreePasser[phase[BLACK]];
    if (black.protected_passer && !white.protected_passer) return -FreePasser[phase[WHITE]];
  }
  return 0;
}

// Passed pawns against pieces, with a rook behind, or blockaded; the side's view.
int passedPawnTerms(const Position& position, int side, const PawnEntry& entry, int enemyPhase) {
  const int enemy = opponent(side);
  const bool enemyHasMen = position.material[enemy].counts != BARE_KING;
  int score = 0;
  for (int i = 0; i < entry.passed_count; ++i) {
    const int sq = int(entry.passed_squares[i]), rank = relativeRank(side, sq);
    // Passers are a liability against many pieces and an asset against few: each one scores +6 at
    // enemy phase 0, -6 at phase 6 and -12 at phase 12.
    if (enemyHasMen) score += -6 + PasserAgainstPhase[enemyPhase];
    const Bitboard behind = BehindOnFile[side][sq] & position.occupied[side];
    // Only the nearest own man behind the pawn counts, so a rook with its own knight in between
    // earns nothing. The test for an empty set must come first, because nearestBehind needs a
    // square to find.
    if (behind && holds(position.rooksQueens[side], nearestBehind(side, behind))) score += RookBehindPasser[rank];
    // An enemy man anywhere ahead on the file costs the blockade value, and one directly in front
    // costs 4 more: a pawn on relative rank 6 stopped on the next square loses 7 + 4 = 11.
    if (AheadOnFile[side][sq] & position.occupied[enemy]) {
      score -= PasserBlockade[rank];
      if (position.occupied[enemy] & squareBit(sq + pawnForward(side))) score -= 4;
    }
  }
  return score;
}

// A bishop that took the pawn on a7 (h7) and is shut in by a defended pawn on b6 (g6); the side's view.
int trappedBishops(const Position& position, int side) {
  const int enemy = opponent(side);
  int score = 0;
  for (const auto& [trap, jailer] : {std::pair{A7, B6}, std::pair{H7, G6}}) {
    const int bishop = relativeSquare(side, trap), pawn = relativeSquare(side, jailer);
    // For Black the pairs mirror to a2 with b3 and h2 with g3. The jailer must itself be guarded
    // by a pawn, otherwise the bishop could simply take its way out.
    if (holds(position.bishops[side], bishop) && holds(position.pawns[enemy], pawn) &&
        (PawnAttackers[pawn][enemy] & position.pawns[enemy]))
      score -= TRAPPED_BISHOP;
  }
  return score;
}

int knightTerms(const Position& position, int side, const PawnEntry& entry) {
  const Bitboard empty = ~position.allOccupied();
  int score = 0;
  for (Bitboard knights = position.knights[side]; knights; knights &= knights - 1) {
    const int sq = FirstSquare(knights);
    score += KnightPlacement[sq];
    if (relativeRank(side, sq) == 1) score -= 6;
    // Only empty squares count, so a possible capture adds no mobility. A knight on b1 with two
    // counted squares scores 0 - 6 + 1 = -5.
    score += KnightMobility[PopCount(KnightAttacks[sq] & empty & ~entry.pawn_attacks)];
  }
  return score;
}

// The first queen only (lowest square first).
int queenTerms(const Position& position, int side) {
  if (!position.queens[side]) return 0;
  const int enemy = opponent(side);
  const int sq = FirstSquare(position.queens[side]), rank = relativeRank(side, sq);
  const int enemyKing = position.kingSquare[enemy];
  int score = 0;
  if (!((position.pawns[WHITE] | position.pawns[BLACK]) & fileBits(fileOf(sq)))) score += 4;
  if (rank == 7 && (relativeRank(side, enemyKing) == 8 || (position.pawns[enemy] & relativeRankBits(side, 7))))
    score += 6;
  // Out early while the minor pieces still stand at home.
  const int phase = cappedPhase(position, side);
  // Phase 12 with three minor pieces at home gives a base of -9, which becomes -6 for a castled
  // king and stays -9 otherwise. The truncation hides the 21/20 factor for small bases.
  if (rank >= 3 && phase > 6) {
    const int undeveloped = PopCount((position.knights[side] | position.bishops[side]) & relativeRankBits(side, 1));
    if (undeveloped > 0) {
      const int castled =
          position.castleState[side] == CASTLED_KINGSIDE || position.castleState[side] == CASTLED_QUEENSIDE;
      const int base = -(phase / 2) - undeveloped;
      score += castled ? base * 7 / 10 : base * 21 / 20;
    }
  }
  return score + QueenPlacement[sq] - Distance[sq][enemyKing] / 2;
}

int rookTerms(const Position& position, int side, const PawnEntry& enemyEntry) {
  const int enemy = opponent(side);
  const int enemyKing = position.kingSquare[enemy];
  const int king = relativeSquare(side, position.kingSquare[side]);
  // A rook on the seventh earns its bonus only if it cuts off a king on the last rank or has pawns
  // there to attack.
  const bool seventhTarget =
      relativeRank(side, enemyKing) == 8 || (position.pawns[enemy] & relativeRankBits(side, 7)) != 0;
  int score = 0;
  for (Bitboard rooks = position.rooks[side]; rooks; rooks &= rooks - 1) {
    const int sq = FirstSquare(rooks), file = fileOf(sq);
    if (relativeRank(side, sq) == 7 && seventhTarget) {
      // Doubled on the seventh: the nearest piece toward the a-file is our own heavy piece.
      const Bitboard left = position.allOccupied() & rowBits(rowOf(sq)) & (squareBit(sq) - 1);
      // Only the right-hand rook of a pair sees the other, so the larger bonus is given once:
      // rooks on a7 and e7 with nothing between them score 15 + 30. The mask squareBit(sq) - 1
      // keeps the squares before sq.
      score += left && holds(position.rooksQueens[side], LastSquare(left)) ? 30 : 15;
    }
    const int rook = relativeSquare(side, sq);
    // The rook is shut in the corner by its own king, and its own pawn closes the file as a way
    // out.
    if ((rook == G1 || rook == H1) && (king == F1 || king == G1 || king == H1) && position.pawnsOnFile[file][side])
      score -= 15;
    // The file must be free of own pawns, and either free of enemy pawns too or marked in the
    // enemy entry's undefended_files. A heavy piece as the nearest own man behind raises 6 to 14.
    if (position.pawnsOnFile[file][side] == 0 &&
        (position.pawnsOnFile[file][enemy] == 0 || (enemyEntry.undefended_files & (1 << file)))) {
      const Bitboard behind = BehindOnFile[side][sq] & position.occupied[side];
      score += behind && holds(position.rooksQueens[side], nearestBehind(side, behind)) ? 14 : 6;
    }
  }
  return score;
}

// Empty squares, at most two, along one diagonal ray.
int emptyAlong(const Position& position, const std::uint8_t* ray) {
  int count = 0;
  // The end marker is tested before the board is read, since it is not a square.
  for (; count < 2 && *ray != END_OF_LIST && position.board[*ray] == 0; ++ray) ++count;
  return count;
}

int bishopTerms(const Position& position, int side, bool endgame) {
  // Forward diagonals: steps -7 and -9 for White, +9 and +7 for Black (ray indices of DiagonalSteps).
  const int firstRay = side == WHITE ? 0 : 2;
  int score = 0;
  const Bitboard bishops = position.bishops[side];
  for (Bitboard rest = bishops; rest; rest &= rest - 1) {
    const int sq = FirstSquare(rest);
    if (!endgame) score += BishopPlacement[relativeSquare(side, sq)];
    const int mobility =
        emptyAlong(position, DiagonalRays[sq][firstRay]) + emptyAlong(position, DiagonalRays[sq][firstRay + 1]);
    // Mobility runs from 0 to 4, so this part adds between -4 and +4 and is neutral at two free
    // squares.
    score += BishopBase[sq] - 4 + 2 * mobility;
  }
  // Bishops of one colour behind a majority of pawns fixed on that colour.
  if (bishops && (!(bishops & LightSquares) || !(bishops & DarkSquares))) {
    // The bishops are known to share one colour here, so one test finds it. The penalty applies
    // once however many there are, and needs at least five pawns: three of five on the bishop's
    // colour is enough.
    const Bitboard colour = (bishops & LightSquares) ? LightSquares : DarkSquares;
    const Bitboard pawns = position.pawns[side];
    if (PopCount(pawns) > 4 && PopCount(pawns & colour) > PopCount(pawns & ~colour)) score -= 5;
  }
  return score;
}

// A centre pawn on its second rank behind its own piece.
int blockedCentre(const Position& position, int side) {
  int score = 0;
  for (const auto& [pawn, blocker] : {std::pair{D2, D3}, std::pair{E2, E3}}) {
    const int pawnSquare = relativeSquare(side, pawn), blockerSquare = relativeSquare(side, blocker);
    const int code = position.board[blockerSquare];
    // The code must be non-zero before its side and type are read, as 0 marks an empty square.
    if (holds(position.pawns[side], pawnSquare) && code != 0 && pieceSide(code) == side && pieceType(code) != PAWN)
      score -= 6;
  }
  return score;
}

// True when v, the score so far for the side to move, is farther than margin outside the window.
bool outsideWindow(int v, int margin, int lo, int hi) { return v + margin < lo || v - margin > hi; }

} // namespace

int materialBalance(const Position& position, int side) {
  return balance(position.material[side], position.material[opponent(side)]);
}

int materialBalanceAfter(const Position& position, const Move& move) {
  const int side = position.sideToMove;
  // Both records are copied, so the adjustments below never reach the position.
  MaterialRecord own = position.material[side], opp = position.material[opponent(side)];
  if (move.captured != 0) removePiece(opp, move.captured);
  // A capturing promotion passes through both branches: the opponent loses the captured piece, and
  // the mover swaps a pawn for the new piece.
  if (move.kind == MOVE_PROMOTION) {
    addPiece(own, move.promotion);
    removePiece(own, PAWN);
  }
  return balance(own, opp);
}

void Evaluator::prepareEvaluation(const Position& root) {
  pawns_.allocate();
  kings_.allocate();
  // kingSafety receives this side in every evaluation outside the endgame, so it must be set anew
  // for each search.
  root_side_ = root.sideToMove;
}

void Evaluator::releaseEvaluation() {
  pawns_.release();
  kings_.release();
}

int Evaluator::evaluate(const Position& position, int lo, int hi) {
  // The null pointer is fine because the untraced instance compiles out every write through it.
  return evaluateWith<false>(position, lo, hi, nullptr);
}

EvaluationTerms Evaluator::evaluateTerms(const Position& position) {
  EvaluationTerms terms;
  evaluateWith<true>(position, -FULL_WINDOW, FULL_WINDOW, &terms);
  return terms;
}

int Evaluator::staticScore(const Position& position) {
  const bool endgame = nonPawnValue(position.material[WHITE]) <= ENDGAME_MATERIAL &&
                       nonPawnValue(position.material[BLACK]) <= ENDGAME_MATERIAL;
  int repetitions = 0;
  // The draw tests run only when both sides are within the endgame limit; with more material on
  // either side even a repeated position gets its ordinary score.
  if (endgame &&
      (isRepetitionDraw(position, 0, repetitions) || isInsufficientMaterial(position) || isRecognizedDraw(position)))
    return 0;
  return materialBalance(position, position.sideToMove) + evaluate(position, -FULL_WINDOW, FULL_WINDOW);
}

// The steps in order: pawns; outside passers; king safety or endgame
// knowledge; trapped bishops; first early exit; king placement; passed
// pawns; second early exit; knights, queens, rooks, bishops; castling and
// blocked centre pawns. s is counted from White's view throughout.
template <bool Traced> int Evaluator::evaluateWith(const Position& position, int lo, int hi, EvaluationTerms* terms) {
  // The search never evaluates a position whose king was captured (it returns ILLEGAL first).
  assert(position.kingSquare[WHITE] != NO_SQUARE && position.kingSquare[BLACK] != NO_SQUARE);
  const bool endgame = nonPawnValue(position.material[WHITE]) <= ENDGAME_MATERIAL &&
                       nonPawnValue(position.material[BLACK]) <= ENDGAME_MATERIAL;
  // Black comes first because the side numbers are BLACK 0 and WHITE 1.
  const int phase[2] = {cappedPhase(position, BLACK), cappedPhase(position, WHITE)};
  const int sign = position.sideToMove == WHITE ? 1 : -1;
  const auto note = [terms](int EvaluationTerms::*term, int value) {
    if constexpr (Traced) terms->*term += value;
  };

  const PawnEntries pawnEntries = pawns_.probePawns(position);
  const PawnEntry& white = *pawnEntries[WHITE];
  const PawnEntry& black = *pawnEntries[BLACK];
  int s = white.structure - black.structure;
  if (!endgame) s += white.placement - black.placement;
  note(&EvaluationTerms::pawnStructure, s);

  if (white.passed_count || black.passed_count) {
    const int outside = outsidePassers(position, white, black, phase);
    s += outside;
    note(&EvaluationTerms::passedPawns, outside);
  }

  // Stays null in the endgame, so any use further down must sit under the same !endgame test.
  const KingEntry* kingEntry = nullptr;
  if (endgame) {
    RaceRecord race[2];
    // Each call fills its own side's race record, so their order does not matter, but both must
    // finish before raceVerdict compares the records.
    int knowledge =
        endgameScore(position, WHITE, white, race[WHITE]) - endgameScore(position, BLACK, black, race[BLACK]);
    knowledge += raceVerdict(position, race);
    s += knowledge;
    note(&EvaluationTerms::endgame, knowledge);
  } else {
    kingEntry = &kings_.probeKing(position);
    const int safety = kingSafety(position, *kingEntry, root_side_);
    s += safety;
    note(&EvaluationTerms::kingSafety, safety);
  }

  // This comes before the first exit because a single trapped bishop, at 280, outweighs the margin
  // of 160 used there.
  const int trapped = trappedBishops(position, WHITE) - trappedBishops(position, BLACK);
  s += trapped;
  note(&EvaluationTerms::pieces, trapped);

  // The window is in the side to move's frame, hence sign * s. With hi = 50, a score of 220
  // returns at once because 220 - 160 = 60 is above 50, while 210 goes on. The value returned is
  // then only an estimate outside the window.
  if (!Traced && !endgame && outsideWindow(sign * s, LAZY_MARGIN_KING, lo, hi)) return sign * s;

  if (!endgame) {
    const int placement = kingPlacement(position, *kingEntry);
    s += placement;
    note(&EvaluationTerms::kingPlacement, placement);
  }

  const int passed =
      passedPawnTerms(position, WHITE, white, phase[BLACK]) - passedPawnTerms(position, BLACK, black, phase[WHITE]);
  s += passed;
  note(&EvaluationTerms::passedPawns, passed);

  // The same test with a tighter margin, as only pieces, castling and the centre remain: with lo =
  // -30, a score of -100 stops here because -100 + 60 is still below -30.
  if (!Traced && !endgame && outsideWindow(sign * s, LAZY_MARGIN_PASSERS, lo, hi)) return sign * s;

  // Rooks take the enemy's pawn entry, for its undefended files, while knights take their own
  // side's.
  const int pieces = knightTerms(position, WHITE, white) - knightTerms(position, BLACK, black) +
                     queenTerms(position, WHITE) - queenTerms(position, BLACK) + rookTerms(position, WHITE, black) -
                     rookTerms(position, BLACK, white) + bishopTerms(position, WHITE, endgame) -
                     bishopTerms(position, BLACK, endgame);
  s += pieces;
  note(&EvaluationTerms::pieces, pieces);

  if (!endgame) {
    // The castling state indexes a table of six entries, so a new state needs a new entry there.
    const int castling = CastlingBonus[position.castleState[WHITE]] - CastlingBonus[position.castleState[BLACK]];
    const int centre = blockedCentre(position, WHITE) - blockedCentre(position, BLACK);
    s += castling + centre;
    note(&EvaluationTerms::castling, castling);
    note(&EvaluationTerms::pieces, centre);
  }
  if constexpr (Traced) terms->isEndgame = endgame;
  return sign * s;
}

} // namespace tarn
