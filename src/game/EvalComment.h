#pragma once

// A score kept in a move's comment, as reviewed games carry it: "[%eval 0.35]"
// (pawns from White's side, for the position after the move) or
// "[%eval #-3]" (Black mates in three moves). Other text and commands of the
// comment are kept as they are.

#include <optional>
#include <string>
#include <string_view>

namespace tarn {

// The command for an engine's score `value` (1/64 pawn, mates beyond
// MATE_BOUND) for the side to move `sideToMove`: "[%eval 0.35]", "[%eval #-3]".
std::string EvalCommand(int value, int sideToMove);

// The score of the comment's first well-formed %eval command, from White's
// side in 1/64 pawn (a mate in n moves as the score of a mate 2n - 1 plies
// away for the mating side); none when the comment has none.
std::optional<int> ReadCommentEval(std::string_view comment);

// The comment with its %eval commands replaced by `command` at its start
// (an empty command removes them), the rest after one blank.
std::string CommentWithEval(std::string_view comment, std::string_view command);

} // namespace tarn
