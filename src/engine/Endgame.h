#pragma once

// Endgame knowledge, used instead of king safety once both sides are down to
// little material: mating a lone king, king and pawn against king, passed
// pawns the enemy king cannot catch, king activity, the verdict on a race of
// unstoppable passed pawns, and the recogniser of drawn endings.

#include "board/Position.h"
#include "engine/PawnStructure.h"

namespace tarn {

// One side's share of a pawn race, filled by endgameScore during one evaluation.
struct RaceRecord {
  int runner_rank = 0;           // highest relative rank of a passed pawn that queens by force; 0 when none
  int runner_square = NO_SQUARE; // that pawn's square
  int unstoppable_rank = 0;      // as runner_rank, also raised by a pair of passers the king cannot both stop
};

// Whether the side's pawn on pawnSquare queens by force, judged from the two
// kings (ownKing, enemyKing) and the side to move alone. The squares need not
// match the board (callers ask about pawns and kings moved ahead).
bool passerWins(const Position& position, int pawnSquare, int ownKing, int enemyKing, int side);

// The side's endgame score from its own view; entry is the side's pawn entry.
// Updates the side's race record.
int endgameScore(const Position& position, int side, const PawnEntry& entry, RaceRecord& race);

// The verdict on a pawn race from White's view: +250, -250 or 0.
int raceVerdict(const Position& position, const RaceRecord (&race)[2]);

// King and rook pawn (or wrong bishop) against a king that holds the corner,
// and two knights against a bare king.
bool isRecognizedDraw(const Position& position);

} // namespace tarn
