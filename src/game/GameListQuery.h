#pragma once

// Which of an index's games the browser shows, and in what order: a filter
// on the players, event and site (typed text found without regard to
// capitals or accents), the result, a range of years and of ECO codes; and a
// sort by any column, either way, ties kept in file order.

#include "game/GameIndex.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarn {

// The results a filter lets through.
enum class ResultChoice : int { ANY, WHITE_WINS, DRAW, BLACK_WINS, UNFINISHED };

struct GameFilter {
  std::string text; // found in White, Black, Event or Site; blank for any game
  ResultChoice result = ResultChoice::ANY;
  int fromYear = 0; // 0 for no bound; a game of unknown year fails a bounded range
  int toYear = 0;
  std::uint16_t fromEco = 0; // EcoNumberOf; 0 for no bound; a game without ECO fails a bounded range
  std::uint16_t toEco = 0;

  // Whether any game can fail the filter.
  bool active() const;
  bool operator==(const GameFilter&) const = default;
};

struct GameOrder {
  GameColumn column = GameColumn::NUMBER;
  bool descending = false;

  bool operator==(const GameOrder&) const = default;
};

// The filter made ready for one index: the typed text matched once against
// every distinct text, so that each game costs a few lookups.
class PreparedFilter {
public:
  PreparedFilter(const GameIndex& index, GameFilter filter);

  // Matches the texts the index gained since (after GameIndex::append).
  void update();
  bool passes(std::size_t game) const;
  const GameFilter& filter() const { return filter_; }

private:
  const GameIndex& index_;
  GameFilter filter_;
  std::string folded_;                    // the typed text, folded and trimmed
  std::vector<std::uint8_t> textMatches_; // by text id
};

// The games (places in the file, from 0) that pass the filter (every game
// when it is null), in file order.
std::vector<std::uint32_t> GamesPassing(const GameIndex& index, const PreparedFilter* filter);

// The games (places in the file, from 0) that pass the filter, in the order.
std::vector<std::uint32_t> ListGames(const GameIndex& index, const GameFilter& filter, const GameOrder& order);

// Sorts the games in place by the order; ties stay in file order.
void SortGames(const GameIndex& index, std::vector<std::uint32_t>& games, const GameOrder& order);

// "1,234 of 28,221 games" while a filter is active, else "28,221 games".
std::string GameCountText(std::size_t shown, std::size_t total, bool filtered);
// 28221 as "28,221".
std::string GroupedNumber(std::uint64_t number);

} // namespace tarn
