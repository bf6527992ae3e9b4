#pragma once

// The texts of the lines in the panel right of the main board.

#include "board/Position.h"
#include "engine/SearchStats.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tarn {

// Lines 1 and 2: "(W) " or "(B) " followed by the player's name.
std::string captionText(int side, const std::string& name);
// Line 4: the move number, then " " and the move after a White move (odd
// halfMoves) or " ... " and the move after a Black one; empty for no move.
std::string lastMoveText(const std::string& moveText, int halfMoves);
// A search's score as a person reads it: from White's side, written as the
// Analysis pane writes it ("+0.35", "-1.20", "#3", "-#2"). The search scores
// for the side to move at the position it searched: the position shown when
// the line's first move can be played there; otherwise the line is of the
// position before the move just played, or after the person's move Tarn
// expects, and the other side moves first in it.
std::string searchScoreText(const Position& shown, const SearchStats& stats);
// Line 5: "Depth d Score s", with the score as searchScoreText writes it; its
// leading minus becomes `minus` (UTF-8).
std::string depthScoreText(int depth, const std::string& score, std::string_view minus = "-");
// Line 6: "Time ns #Pos n", without the time part when seconds is 0.
std::string timeNodesText(int seconds, std::uint64_t nodes);
// Line 6 during a search: "#Pos n".
std::string nodeCountText(std::uint64_t nodes);
// A clock: "hh:mm:ss" from hundredths of a second, seconds truncated.
std::string clockText(std::uint32_t hundredths);

} // namespace tarn
