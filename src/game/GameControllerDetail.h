#pragma once

// What the files of the game controller share: its fixed texts and a few
// small conversions. Only the controller's own files include this.

#include "board/Attacks.h"
#include "board/MoveGeneration.h"
#include "board/Types.h"
#include "engine/SearchStats.h"

#include <cstdint>

namespace tarn::controller_detail {

inline const char* sideName(int side) { return side == WHITE ? "White" : "Black"; }

constexpr std::int64_t MS_PER_SECOND = 1000;
constexpr std::int64_t MS_PER_CENTISECOND = 10;

constexpr const char* MESSAGE_CAPTION = "Tarn";
constexpr const char* NOT_TARNS_TURN = "It's not tarn's turn.";
constexpr const char* LOSE_CURRENT_GAME = "Lose current game?";
constexpr const char* PERSON_NAME = "Player"; // a side handed to the person
constexpr const char* NO_MOVES_WHILE_ANALYSING =
    "Tarn plays no moves while analysing: turn Analysis > Analyse off first.";

// How a game stands once no move is left to the side to move.
inline int resultWithoutMoves(Position& position) {
  if (CountLegalMoves(position) > 0) return RESULT_NORMAL;
  return NotInCheck(position) ? RESULT_STALEMATE : RESULT_MATED;
}

// A search result that ends the game: mated, stalemate, drawn, or a resignation the settings allow.
inline bool EndsTheGame(int result, bool canResign) {
  return result == RESULT_MATED || result == RESULT_STALEMATE || result == RESULT_DRAWN ||
         (result == RESULT_RESIGNS && canResign);
}

} // namespace tarn::controller_detail
