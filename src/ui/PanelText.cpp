/*
 * Formats the values it is given into strings for the panel and keeps no state between calls. The
 * score goes through two steps: searchScoreText turns it to White's side, and depthScoreText sets
 * such a text behind the depth.
 */
#include "ui/PanelText.h"

#include "board/Types.h"
#include "game/AnalysisLine.h"
#include "game/GameRules.h"

#include <cstdio>

namespace tarn {

namespace {
constexpr std::uint32_t HUNDREDTHS_PER_HOUR = 360000;
constexpr std::uint32_t HUNDREDTHS_PER_MINUTE = 6000;
constexpr std::uint32_t HUNDREDTHS_PER_SECOND = 100;
} // namespace

std::string captionText(int side, const std::string& name) { return (side == WHITE ? "(W) " : "(B) ") + name; }

std::string lastMoveText(const std::string& moveText, int halfMoves) {
  if (moveText.empty()) return {};
  // Division truncates toward zero, so a count of 0 still numbers the move 1.
  const int number = (halfMoves - 1) / 2 + 1;
  // 5 half moves give 4 / 2 + 1 = 3 and White's form "3 e4"; 6 give 5 / 2 + 1 = 3 and Black's form
  // "3 ... e5".
  const bool whiteMoved = halfMoves % 2 != 0;
  return std::to_string(number) + (whiteMoved ? " " : " ... ") + moveText;
}

std::string searchScoreText(const Position& shown, const SearchStats& stats) {
  const Move& first = stats.best_line[0];
  // The null test comes first, so an empty line counts as searched from the shown position and
  // IsLegalMove is not asked about a null move.
  const bool searchedShown = first.isNull() || IsLegalMove(shown, first.from, first.to);
  const int searchedSide = searchedShown ? shown.sideToMove : opponent(shown.sideToMove);
  return WhiteScoreText(stats.score, searchedSide);
}

std::string depthScoreText(int depth, const std::string& score, std::string_view minus) {
  std::string shown = score;
  // Only a minus in front is exchanged; the replacement may be longer than one byte.
  if (!shown.empty() && shown.front() == '-') shown.replace(0, 1, minus);
  return "Depth " + std::to_string(depth) + " Score " + shown;
}

std::string nodeCountText(std::uint64_t nodes) { return "#Pos " + std::to_string(nodes); }

std::string timeNodesText(int seconds, std::uint64_t nodes) {
  const std::string time = seconds != 0 ? "Time " + std::to_string(seconds) + "s " : std::string();
  return time + nodeCountText(nodes);
}

std::string clockText(std::uint32_t hundredths) {
  // 366150 hundredths give 1 hour, 6150 / 6000 = 1 minute and 150 / 100 = 1 second: "01:01:01".
  // Hours do not wrap at 24 and may take more than two digits.
  const std::uint32_t hours = hundredths / HUNDREDTHS_PER_HOUR;
  const std::uint32_t minutes = hundredths % HUNDREDTHS_PER_HOUR / HUNDREDTHS_PER_MINUTE;
  const std::uint32_t seconds = hundredths % HUNDREDTHS_PER_MINUTE / HUNDREDTHS_PER_SECOND;
  char text[32];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", unsigned(hours), unsigned(minutes), unsigned(seconds));
  return text;
}

} // namespace tarn
