/*
 * Scores the danger to both kings in two halves, kingSafety and kingPlacement, each worked out
 * from one side's view and returned as White's value minus Black's. kingShelter computes the pawn
 * terms, which KingTable caches under a key made of the pawn key and both king squares. Call
 * probeKing first and pass its entry to both scoring functions; they read the other pieces afresh
 * from the position. The entry must belong to that same position, since neither function checks
 * it.
 */
#include "engine/KingSafety.h"

#include "board/Attacks.h"
#include "engine/EvaluationTables.h"

#include <algorithm>

namespace tarn {

namespace {

// [enemy pawns in the storm zone, 0..9]
constexpr int StormCount[10] = {0, -4, -10, -17, -24, -24, -24, -24, -24, -24};
// [enemy pawns on the three fifth-rank squares of the king's wing]
constexpr int FifthRankStorm[4] = {0, -1, -7, -11};
// [heavy pieces doubled behind the first without pawns between, 1..5]
constexpr int OpenFileFactor[6] = {0, 5, 10, 15, 15, 15};
// [the attacker's phase 0..12]
constexpr int KingRankPenalty[13] = {0, 0, -1, -3, -4, -5, -5, -6, -7, -8, -8, -9, -9};
// [enemy pieces near the king, 0..4]
constexpr int KingZonePenalty[5] = {0, -4, -14, -30, -48};

// The cap keeps the phase within KingRankPenalty, whose last index is 12.
constexpr int cappedPhase(const Position& position, int side) { return std::min(position.material[side].phase, 12); }

bool holds(const Position& position, int square, int side, int type) {
  return position.board[square] == makePiece(side, type);
}

// The side's own squares c2-f2 and c3-f3 (mirrored for Black).
constexpr Bitboard centralShelter(int side) {
  return (relativeRankBits(side, 2) | relativeRankBits(side, 3)) &
         (fileBits(2) | fileBits(3) | fileBits(4) | fileBits(5));
}

// Pawn shelter of one wing: second-rank pawns in front of the king, then open files.
int wingShelter(const Position& position, int side, int firstFile, const int (&weights)[3]) {
  const Bitboard own = position.pawns[side];
  int shelter = 0;
  for (int i = 0; i < 3; ++i) {
    const int file = firstFile + i;
    // With weights 10, 8, 10 and pawns on f2 and g3 but none on the h-file for either side, f
    // costs 0, g costs 8, and h costs 20 plus 12 for the open file, giving -40.
    if (!(own & squareBit(squareAtRelativeRank(side, file, 2))))
      shelter -= (own & squareBit(squareAtRelativeRank(side, file, 3))) ? weights[i] : 2 * weights[i];
    if (position.pawnsOnFile[file][side] == 0) shelter -= position.pawnsOnFile[file][opponent(side)] ? 6 : 12;
  }
  return shelter;
}

// The long-diagonal mates against a king in its corner, from the king's side's view.
int diagonalPatterns(const Position& position, int side) {
  const int enemy = opponent(side);
  const int king = relativeSquare(side, position.kingSquare[side]);
  int outpost, guard;
  Bitboard diagonal;
  if (king == A1 || king == B1) {
    outpost = relativeSquare(side, A3);
    guard = relativeSquare(side, B2);
    diagonal = side == WHITE ? LongDiagonalA1H8 : LongDiagonalA8H1;
  } else if (king == G1 || king == H1) {
    outpost = relativeSquare(side, H3);
    // Against the Black king the square looked at is h7, not g7.
    guard = side == WHITE ? G2 : H7;
    diagonal = side == WHITE ? LongDiagonalA8H1 : LongDiagonalA1H8;
  } else {
    return 0;
  }
  const int code = position.board[outpost], type = pieceType(code);
  // The empty test comes first, so the side and type are judged only for a real piece. Without an
  // enemy queen, bishop or pawn on the outpost there is no pattern.
  if (code == 0 || pieceSide(code) != enemy || (type != QUEEN && type != BISHOP && type != PAWN)) return 0;
  const bool queenBreaksIn =
      position.board[guard] == 0 && type == QUEEN && (position.bishopsQueens[enemy] & diagonal) != 0;
  // With the White king on g1 and a Black pawn on h3, a Black queen on the a8-h1 diagonal gives
  // -58, but a bishop there gives -8.
  return queenBreaksIn || (position.queens[enemy] & diagonal) ? -58 : -8;
}

// Shelter, storm and heavy pieces on the files near the king, from the king's side's view.
int fileTerms(const Position& position, const KingEntry& entry, int side, int rootSide) {
  const int enemy = opponent(side);
  const int attackerPhase = cappedPhase(position, enemy);
  if (attackerPhase <= 2) return 0;
  const int kingFile = fileOf(position.kingSquare[side]);
  int t = entry.storm(side);
  const auto file = [&](int index) {
    const Bitboard heavy = position.rooksQueens[enemy] & fileBits(index);
    if (!heavy) return;
    // Clearing the lowest bit leaves something only when two or more heavy pieces share the file.
    // fileAttack numbers files from 1, hence index + 1.
    if (heavy & (heavy - 1)) {
      t += fileAttack(position, heavy, side, index + 1, rootSide);
    } else {
      const bool queen = (position.queens[enemy] & heavy) != 0;
      if (position.pawnsOnFile[index][enemy] == 0)
        t -= queen ? 12 : 7;
      else
        t -= queen ? 5 : 3;
    }
  };
  // A king on the d-file is tested on files a to e, one on the e-file on d to h; elsewhere just
  // the three files of its wing count.
  if (kingFile >= 4) file(5), file(6), file(7);
  if (kingFile == 3 || kingFile == 4) file(3), file(4);
  if (kingFile <= 3) file(0), file(1), file(2);
  // Fades linearly with the attacker's phase: shelter -30 and t -10 give -20 at phase 7 and the
  // full -40 at phase 12.
  return (entry.shelter(side) + t) * (attackerPhase - 2) / 10;
}

// The king's rank, corner and the enemy pieces near it, from the king's side's view.
int sidePlacement(const Position& position, const KingEntry& entry, int side) {
  const int enemy = opponent(side);
  const int attackerPhase = cappedPhase(position, enemy);
  const int king = position.kingSquare[side];
  const int rank = relativeRank(side, king);
  int b = 0;
  // At attacker phase 8 a king on its second rank costs 7, and one further up 14.
  if (rank != 1) b = KingRankPenalty[attackerPhase] * (rank > 2 ? 2 : 1);
  // The far corners count too, on top of the rank penalty.
  if (king == A1 || king == H1 || king == A8 || king == H8) b -= 4;
  if (attackerPhase > 2) {
    int z = 0;
    if (rank < 4) {
      const Bitboard pieces = position.occupied[enemy] & ~position.pawns[enemy];
      z = KingZonePenalty[std::min(PopCount(pieces & (Quadrant[king] | Box[king])), 4)];
      // e3 against d5 and f5 opens lines toward a king on the king's wing.
      if (holds(position, relativeSquare(side, E3), side, PAWN) &&
          holds(position, relativeSquare(side, D5), enemy, PAWN) &&
          holds(position, relativeSquare(side, F5), enemy, PAWN) && fileOf(king) >= 4)
        z -= 8;
    }
    const int shelter = entry.shelter(side);
    // A broken shelter enlarges the piece pressure: z = -14 with shelter -45 becomes 630 / -30 =
    // -21. Both factors are negative here, so the negative divisor keeps the result a penalty.
    if (shelter <= -30) z = z * shelter / -30;
    b += (attackerPhase - 2) * z / 10;
  }
  return b;
}

} // namespace

// Mixing in both king squares separates positions that share a pawn structure but not their king
// squares, which need different shelter and storm values.
Key kingEntryKey(const Position& position) {
  return position.pawnKey ^ ZobristTable[position.kingSquare[BLACK]][makePiece(BLACK, KING)] ^
         ZobristTable[position.kingSquare[WHITE]][makePiece(WHITE, KING)];
}

// The results are cached under kingEntryKey, so a term that depended on anything beyond pawns and
// king squares would go stale in the table.
void kingShelter(const Position& position, int kingSquare, int side, std::int32_t& shelter, std::int32_t& storm) {
  const int enemy = opponent(side);
  const int file = fileOf(kingSquare);
  const Bitboard own = position.pawns[side], theirs = position.pawns[enemy];
  shelter = 0;
  storm = 0;

  if (file <= 3) shelter += wingShelter(position, side, 0, {10, 2, 10});
  if (file >= 4) shelter += wingShelter(position, side, 5, {10, 8, 10});
  if (file == 3 || file == 4) {
    // Four pawns on the central shelter squares cancel the 8; each one fewer costs 2.
    shelter += 2 * PopCount(own & centralShelter(side)) - 8;
    for (int centre = 3; centre <= 4; ++centre)
      if (position.pawnsOnFile[centre][side] == 0) shelter -= position.pawnsOnFile[centre][enemy] ? 6 : 12;
  }

  const Bitboard enemyPawnAttacks = PawnAttackSet(position, enemy);
  storm -= 4 * PopCount(KingAttacks[kingSquare] & enemyPawnAttacks);
  const Bitboard storming = StormZone[side][file] & theirs;
  if (storming) {
    storm += StormCount[PopCount(storming)];
    // A storming pawn standing on a square its own pawns attack is protected, which costs 4 more.
    // Two storming pawns, one of them protected, give -10 - 4 = -14.
    if (storming & enemyPawnAttacks) storm -= 4;
  }
  const Bitboard fifthRank = relativeRankBits(side, 5);
  if (file <= 2)
    storm += FifthRankStorm[PopCount(theirs & fifthRank & (fileBits(0) | fileBits(1) | fileBits(2)))];
  else if (file >= 5)
    storm += FifthRankStorm[PopCount(theirs & fifthRank & (fileBits(5) | fileBits(6) | fileBits(7)))];
}

// Each attacker walks to the king's row and is charged by the pawns it meets: 20 for none, 12 for
// defending pawns only, 4 for its own side's only, and nothing when both stand in the way.
int fileAttack(const Position& position, Bitboard attackers, int side, int file, int rootSide) {
  const int attacker = opponent(side);
  const int fileIndex = file - 1;
  const int target = makeSquare(rowOf(position.kingSquare[side]), fileIndex);
  int total = 0, open = 0, blockers = 0, extra = 0;

  for (; attackers; attackers &= attackers - 1) {
    const int from = FirstSquare(attackers);
    int own = 0, theirs = 0;
    // Walk along the file toward the king's row, the row's square included.
    const int step = rowOf(target) > rowOf(from) ? 8 : -8;
    // An attacker already on the king's row makes no steps and so counts as having a clear file.
    for (int sq = from; sq != target;) {
      sq += step;
      const int code = position.board[sq];
      if (code == 0) continue;
      const int type = pieceType(code), owner = pieceSide(code);
      if (type == PAWN && owner == side)
        ++own;
      else if (type == PAWN)
        ++theirs;
      else if (owner == attacker && (type == ROOK || type == QUEEN)) {
        // Counted from the rear piece, so two doubled rooks give 1 and three give 2 + 1 = 3.
        if (own == 0 && theirs == 0) ++open;
      } else {
        // A king standing on this file counts as a blocker too, and a piece in front of two
        // attackers is counted once for each.
        ++blockers;
      }
    }
    if (theirs == 0)
      total -= own == 0 ? 20 : 12;
    else if (own == 0)
      total -= 4;
  }

  // Doubled heavy pieces on the rook file next to the castled king of the side that started the search.
  if ((file == 1 || file == 8) && side == rootSide) {
    const Bitboard onFile = fileBits(fileIndex);
    if (open > 0 && total <= -40 && (position.queens[attacker] & onFile)) {
      const int entrySquare = relativeSquare(side, file == 1 ? C2 : F2);
      // With a queen and rook doubled on a clear h-file against a king on g1 and f2 occupied,
      // extra is -216 and the result -25 - 216 = -241.
      extra = position.board[entrySquare] == 0 ? (-5 - blockers) * 10 : -216 - 10 * blockers;
    } else if (total <= -20 && (position.rooks[attacker] & onFile) && position.queens[attacker]) {
      extra = (-5 - blockers) * 10;
    }
  }
  // Two doubled pieces with no pawns ahead turn -40 into -40 * 5 / 8 = -25; three turn -60 into
  // -112.
  if (open > 0) return total * OpenFileFactor[std::min(open, 5)] / 8 + extra;
  return total + extra;
}

// diagonalPatterns enters at full value, while fileTerms has already been scaled by the attacker's
// phase.
int kingSafety(const Position& position, const KingEntry& entry, int rootSide) {
  const int white = diagonalPatterns(position, WHITE) + fileTerms(position, entry, WHITE, rootSide);
  const int black = diagonalPatterns(position, BLACK) + fileTerms(position, entry, BLACK, rootSide);
  return white - black;
}

int kingPlacement(const Position& position, const KingEntry& entry) {
  return sidePlacement(position, entry, WHITE) - sidePlacement(position, entry, BLACK);
}

// A second call keeps the cached entries; to empty the table, call release first.
void KingTable::allocate() {
  if (allocated()) return;
  entries_ = MakeZeroedArray<KingEntry>(KING_TABLE_SIZE);
}

void KingTable::release() { entries_.reset(); }

const KingEntry& KingTable::probeKing(const Position& position) {
  const Key key = kingEntryKey(position);
  KingEntry& entry = allocated() ? entries_[std::uint32_t(key) % KING_TABLE_SIZE] : scratch_;
  // Different keys can share a slot, so the stored key decides whether the entry fits. Without a
  // table, scratch_ is recomputed on every probe.
  if (entry.key != StoredCacheKey(key) || !allocated()) {
    entry.key = StoredCacheKey(key);
    kingShelter(position, position.kingSquare[WHITE], WHITE, entry.white_shelter, entry.white_storm);
    kingShelter(position, position.kingSquare[BLACK], BLACK, entry.black_shelter, entry.black_storm);
  }
  return entry;
}

} // namespace tarn
