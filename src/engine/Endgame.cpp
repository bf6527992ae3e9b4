#include "engine/Endgame.h"

#include "board/Attacks.h"
#include "engine/EvaluationTables.h"
#include "engine/MaterialCounts.h"

#include <algorithm>
#include <cstdlib>

namespace tarn {

namespace {

// clang-format off
// The lone king's square against king, bishop and knight, a8 first: high in
// the corners the bishop controls (a1, h8 for a dark-squared bishop).
constexpr int MatingCorner[64] = {
  -20, -15, -10, -3,  3,  10,  15,  20,
  -15, -10,  -3,  0, -1,   3,  10,  15,
  -10,  -3,   0,  0,  0,  -1,   3,  10,
   -3,  -3,   0, -2, -2,   0,  -1,   3,
    3,  -1,   0, -2, -2,   0,   0,  -3,
   10,   3,  -1,  0,  0,   0,  -3, -10,
   15,  10,   3, -1,  0,  -3, -10, -15,
   20,  15,  10,  3, -3, -10, -15, -20,
};

// How central a square is, a8 first.
constexpr int Centrality[64] = {
  0, 0, 1, 1, 1, 1, 0, 0,
  0, 1, 2, 3, 3, 2, 1, 0,
  1, 2, 6, 7, 7, 6, 2, 1,
  1, 3, 7, 9, 9, 7, 3, 1,
  1, 3, 7, 9, 9, 7, 3, 1,
  1, 2, 6, 7, 7, 6, 2, 1,
  0, 1, 2, 3, 3, 2, 1, 0,
  0, 0, 1, 1, 1, 1, 0, 0,
};
// clang-format on

// [phase of the side not to move, 0..12]
constexpr int WinningPasserBonus[13] = {24, 24, 18, 12, 8, 4, 0, 0, 0, 0, 0, 0, 0};

constexpr int RACE_WIN = 250;

constexpr Bitboard QUEEN_WING = fileBits(0) | fileBits(1) | fileBits(2) | fileBits(3);
constexpr Bitboard KING_WING = ~QUEEN_WING;

int queeningSquare(int side, int pawnSquare) { return squareAtRelativeRank(side, fileOf(pawnSquare), 8); }

// King activity against the pawns: central when pawns stand on both wings,
// otherwise near the pawns.
int kingActivity(const Position& position, int king) {
  const Bitboard pawns = position.pawns[WHITE] | position.pawns[BLACK];
  if ((pawns & QUEEN_WING) && (pawns & KING_WING)) return Centrality[king];
  int score = 0;
  for (Bitboard rest = pawns; rest; rest &= rest - 1) score += 4 - Distance[king][FirstSquare(rest)];
  return score;
}

// A rook pawn's queening square holds when the defending king reaches the corner.
bool passerWinsRookFile(const Position& position, int pawn, int king, int enemyKing, int side) {
  const int file = fileOf(pawn);
  const int bishopFile = file == 0 ? 2 : 5, knightFile = file == 0 ? 1 : 6;
  const int pawnRank = relativeRank(side, pawn), kingRank = relativeRank(side, king);
  const bool toMove = position.sideToMove == side;
  if (fileOf(king) == file && fileOf(enemyKing) == bishopFile)
    return toMove && pawnRank < 7 && kingRank > relativeRank(side, enemyKing) && kingRank - pawnRank < 4;
  if (fileOf(enemyKing) == file) return false;
  if (Distance[enemyKing][pawn] < Distance[king][pawn]) return false;
  if (relativeRank(side, enemyKing) == 8 && std::abs(fileOf(enemyKing) - file) <= 2) return false;
  const int d = Distance[enemyKing][squareAtRelativeRank(side, bishopFile, 8)] -
                Distance[king][squareAtRelativeRank(side, knightFile, 7)];
  return toMove ? d >= 0 : d > 0;
}

// Pawn ending for the opponent: the side's passers that run, or a pair of them the enemy king cannot both stop.
int pawnEndingScore(const Position& position, int side, const PawnEntry& entry, RaceRecord& race, int b) {
  const int king = position.kingSquare[side], enemyKing = position.kingSquare[opponent(side)];
  int won = 0, low = NO_SQUARE, high = NO_SQUARE;
  for (int i = 0; i < entry.passed_count; ++i) {
    const int pawn = int(entry.passed_squares[i]), rank = relativeRank(side, pawn);
    if (passerWins(position, pawn, king, enemyKing, side)) {
      ++won;
      if (rank > race.unstoppable_rank) {
        race.runner_rank = race.unstoppable_rank = rank;
        race.runner_square = pawn;
      }
    }
    if (low == NO_SQUARE || fileOf(pawn) < fileOf(low)) low = pawn;
    if (high == NO_SQUARE || fileOf(pawn) > fileOf(high)) high = pawn;
  }
  if (won > 0) return b;

  if (entry.passed_count >= 2) {
    // The rank each pawn reaches while the enemy king walks over to the other one.
    const int tempo = position.sideToMove != side ? 1 : 0;
    const int lowRank = relativeRank(side, low), highRank = relativeRank(side, high);
    const int a = Distance[enemyKing][low] + highRank - 1 + tempo;
    const int bReach = Distance[enemyKing][high] + lowRank - 1 + tempo;
    const bool unstoppable =
        (a >= 8 && bReach >= 8) ||
        (bReach < 8 && passerWins(position, squareAtRelativeRank(side, fileOf(low), bReach), king, high, side)) ||
        (a < 8 && passerWins(position, squareAtRelativeRank(side, fileOf(high), a), king, low, side));
    if (unstoppable) {
      race.unstoppable_rank = std::max({race.unstoppable_rank, lowRank, highRank});
      return b;
    }
  }
  if (relativeRank(side, king) > 4) b += 4;
  return b + kingActivity(position, king);
}

} // namespace

bool passerWins(const Position& position, int pawn, int king, int enemyKing, int side) {
  const int pawnRank = relativeRank(side, pawn), kingRank = relativeRank(side, king);
  const int enemyRank = relativeRank(side, enemyKing);
  const bool toMove = position.sideToMove == side;

  // The pawn's square: t moves to queen (the double step is not counted).
  int t;
  if (toMove) {
    if (pawnRank - enemyRank > 0) return true;
    t = 8 - pawnRank;
  } else {
    if (pawnRank - enemyRank > 1) return true;
    t = 9 - pawnRank;
  }
  if (t < Distance[enemyKing][queeningSquare(side, pawn)]) return true;
  if (kingRank < pawnRank) return false;

  const int file = fileOf(pawn);
  if (file == 0 || file == 7) return passerWinsRookFile(position, pawn, king, enemyKing, side);

  if (Distance[king][pawn] <= Distance[enemyKing][pawn] && kingRank > pawnRank + 1) return true;
  if (pawnRank >= 6 && kingRank >= 6 && (KingAttacks[pawn] & squareBit(king))) return true;
  if (!toMove && king == pawn + pawnForward(side) && fileOf(enemyKing) == file &&
      std::abs(rowOf(king) - rowOf(enemyKing)) % 2 == 0)
    return true;
  if (pawnRank < enemyRank) return false;
  if (std::abs(fileOf(king) - file) != 1) return false;
  return kingRank == pawnRank || kingRank == pawnRank + 1;
}

int endgameScore(const Position& position, int side, const PawnEntry& entry, RaceRecord& race) {
  const int enemy = opponent(side);
  const MaterialRecord& own = position.material[side];
  const MaterialRecord& opp = position.material[enemy];
  const int king = position.kingSquare[side], enemyKing = position.kingSquare[enemy];
  int b = position.sideToMove != side ? 6 * Opposition[king][enemyKing] : 0;

  // King, bishop and knight: drive the king to a corner of the bishop's colour.
  if (own.counts == KING_BISHOP_KNIGHT && opp.counts == BARE_KING) {
    const bool darkBishop = (position.bishops[side] & DarkSquares) != 0;
    // For a light-squared bishop the board turns a quarter, so a8 and h1 take the places of a1 and h8.
    const int corner = darkBishop ? enemyKing : makeSquare(7 - fileOf(enemyKing), rowOf(enemyKing));
    return MatingCorner[corner] - Distance[king][enemyKing] + 10 + b;
  }

  // A heavy piece against a bare king or a lone minor: drive the king to the edge.
  if (countOf(own, ROOK) + countOf(own, QUEEN) > 0 &&
      (opp.counts == BARE_KING || opp.counts == KING_KNIGHT || opp.counts == KING_BISHOP))
    return b + 35 - 2 * Centrality[enemyKing] - 3 * Distance[king][enemyKing];

  if (own.counts == KING_PAWN && opp.counts == BARE_KING) {
    const int pawn = FirstSquare(position.pawns[side]), rank = relativeRank(side, pawn);
    if (passerWins(position, pawn, king, enemyKing, side)) return b + 250 * rank / 7;
    const bool kingLeads = relativeRank(side, king) > rank && std::abs(fileOf(king) - fileOf(pawn)) <= 1;
    const int c = kingLeads ? 32 : -(PassedPawnBonus[rank] / 2);
    return b - 50 + c + 10 - 8 * Distance[king][pawn];
  }

  if (onlyKingAndPawns(opp) && entry.passed_count > 0) return pawnEndingScore(position, side, entry, race, b);

  if (relativeRank(side, king) > 4) b += 4;
  b += kingActivity(position, king);
  if (opp.value - PieceValue[KING] >= 2000) return b;

  int winners = 0;
  for (int i = 0; i < entry.passed_count; ++i) {
    const int pawn = int(entry.passed_squares[i]);
    if (passerWins(position, pawn, king, enemyKing, side))
      ++winners;
    else
      b += 4 - Distance[king][pawn];
  }
  if (winners > 0) {
    const int waiting = opponent(position.sideToMove);
    const int v = WinningPasserBonus[std::min(position.material[waiting].phase, 12)];
    b += v;
    if (winners > 1) b += v / 2;
    if (winners > 2) b += (winners - 2) * v / 4;
  }
  return b;
}

int raceVerdict(const Position& position, const RaceRecord (&race)[2]) {
  const RaceRecord& white = race[WHITE];
  const RaceRecord& black = race[BLACK];
  if (white.runner_rank > 0 && black.runner_rank == 0) return RACE_WIN;
  if (black.runner_rank > 0 && white.runner_rank == 0) return -RACE_WIN;
  if (white.runner_rank == 0 && black.runner_rank == 0) {
    if (white.unstoppable_rank > 0 && black.unstoppable_rank == 0) return RACE_WIN;
    if (black.unstoppable_rank > 0 && white.unstoppable_rank == 0) return -RACE_WIN;
    return 0;
  }

  const int whiteKing = position.kingSquare[WHITE], blackKing = position.kingSquare[BLACK];
  int wr = white.runner_rank, br = black.runner_rank;
  // A king standing in front of its own runner costs it a move.
  if (fileOf(blackKing) == fileOf(black.runner_square) && relativeRank(BLACK, blackKing) > br) --br;
  if (fileOf(whiteKing) == fileOf(white.runner_square) && relativeRank(WHITE, whiteKing) > wr) --wr;

  const bool whiteToMove = position.sideToMove == WHITE;
  if (br >= wr + 2 || (br == wr + 1 && !whiteToMove)) return -RACE_WIN;
  if (wr >= br + 2 || (wr == br + 1 && whiteToMove)) return RACE_WIN;
  if (wr != br) return 0;

  // Both queen together: the first queen may cover the other's queening square or check.
  const int whiteQueening = queeningSquare(WHITE, white.runner_square);
  const int blackQueening = queeningSquare(BLACK, black.runner_square);
  if (whiteToMove) {
    if (PathClear(position, whiteQueening, blackKing)) return RACE_WIN;
    if (PathClear(position, blackQueening, whiteKing))
      return Distance[blackKing][blackQueening] > 1 ? RACE_WIN : -RACE_WIN;
  } else {
    if (PathClear(position, blackQueening, whiteKing)) return -RACE_WIN;
    if (PathClear(position, whiteQueening, blackKing))
      return Distance[whiteKing][whiteQueening] > 1 ? -RACE_WIN : RACE_WIN;
  }
  return 0;
}

bool isRecognizedDraw(const Position& position) {
  for (const int side : {WHITE, BLACK}) {
    const int enemy = opponent(side);
    if (position.material[enemy].counts != BARE_KING) continue;
    const int counts = position.material[side].counts;
    if (counts != KING_PAWN && counts != KING_BISHOP_PAWN) continue;
    const int pawn = FirstSquare(position.pawns[side]), file = fileOf(pawn);
    if (file != 0 && file != 7) continue;
    const int king = position.kingSquare[side], enemyKing = position.kingSquare[enemy];
    const int queening = queeningSquare(side, pawn);

    if (counts == KING_PAWN)
      return relativeRank(side, enemyKing) > relativeRank(side, king) &&
             !passerWins(position, pawn, king, enemyKing, side) &&
             Distance[enemyKing][queening] < Distance[king][queening];

    // A bishop that does not control the queening square cannot drive the king out of the corner.
    const Bitboard queeningColour = (LightSquares & squareBit(queening)) ? LightSquares : DarkSquares;
    if (position.bishops[side] & queeningColour) continue;
    return relativeRank(side, enemyKing) >= relativeRank(side, pawn) && std::abs(fileOf(enemyKing) - file) <= 1;
  }
  const int white = position.material[WHITE].counts, black = position.material[BLACK].counts;
  return (white == KING_TWO_KNIGHTS && black == BARE_KING) || (black == KING_TWO_KNIGHTS && white == BARE_KING);
}

} // namespace tarn
