/*
 * Turns what the search reports into what a reader sees: a line copied out of the statistics, a
 * score seen from White's side, and moves in numbered SAN. Score and bar share flip the sign the
 * same way, so they agree on who is better. NumberedLine only joins what NumberedMoves yields, so
 * both stop at the same move.
 */
#include "game/AnalysisLine.h"

#include "board/MakeMove.h"
#include "board/Notation.h"
#include "engine/Searcher.h"
#include "game/GameRules.h"
#include "game/MoveJudgement.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tarn {

namespace {

constexpr int SCORE_UNITS_PER_PAWN = 64;
constexpr int CENTIPAWNS_PER_PAWN = 100;

// The score from White's side: the engine scores for the side to move.
int whiteValue(int value, int sideToMove) { return sideToMove == WHITE ? value : -value; }

bool isMate(int value) { return std::abs(value) > MATE_BOUND; }

// Moves to the mate a mate score counts, for the side it favours.
int mateMoves(int value) { return value > 0 ? (MATE - value + 1) / 2 : (MATE + value + 1) / 2; }

} // namespace

AnalysisLine AnalysisLineOf(const SearchStats& stats) {
  AnalysisLine line;
  line.rank = stats.multipv;
  line.depth = stats.depth;
  line.value = stats.value;
  for (int i = 0; i < BEST_LINE_MOVES && !stats.best_line[i].isNull(); ++i) line.moves.push_back(stats.best_line[i]);
  return line;
}

std::string WhiteScoreText(int value, int sideToMove) {
  const int white = whiteValue(value, sideToMove);
  // Mate scores lie a number of plies short of MATE: MATE - 5 gives (5 + 1) / 2 = 3, shown as
  // "#3".
  if (isMate(white)) return (white > 0 ? "#" : "-#") + std::to_string(mateMoves(white));
  // Multiplying first keeps the fraction, and the division drops the rest towards zero: 22 units
  // are 2200 / 64 = 34, shown as "+0.34".
  const int centipawns = white * CENTIPAWNS_PER_PAWN / SCORE_UNITS_PER_PAWN;
  // The plus flag of the format below would print a level score as "+0.00".
  if (centipawns == 0) return "0.00";
  char text[32];
  std::snprintf(text, sizeof text, "%+.2f", centipawns / double(CENTIPAWNS_PER_PAWN));
  return text;
}

double WhiteBarShare(int value, int sideToMove) { return WinPercent(whiteValue(value, sideToMove)); }

std::vector<NumberedMove> NumberedMoves(const Position& start, int moveNumber, const std::vector<Move>& moves) {
  Position position = start;
  std::vector<NumberedMove> numbered;
  for (const Move& move : moves) {
    // Checked before MoveToSan and MakeMove, so both only get a legal move; the moves before it
    // are kept.
    if (move.isNull() || !IsLegalMove(position, move.from, move.to)) break;
    NumberedMove entry;
    if (position.sideToMove == WHITE)
      entry.number = std::to_string(moveNumber) + ".";
    else if (numbered.empty())
      entry.number = std::to_string(moveNumber) + "...";
    entry.san = MoveToSan(position, move);
    numbered.push_back(std::move(entry));
    MakeMove(position, move);
    if (position.sideToMove == WHITE) ++moveNumber;
  }
  return numbered;
}

std::string NumberedLine(const Position& start, int moveNumber, const std::vector<Move>& moves) {
  std::string text;
  for (const NumberedMove& move : NumberedMoves(start, moveNumber, moves)) {
    if (!text.empty()) text += ' ';
    if (!move.number.empty()) text += move.number + ' ';
    text += move.san;
  }
  return text;
}

} // namespace tarn
