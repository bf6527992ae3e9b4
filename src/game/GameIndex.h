#pragma once

// The games of a PGN file as the game browser lists them: each game's offset
// in the file and the tags shown in its columns, kept compactly. A game is a
// fixed record of numbers; its texts (players, event, site, round) are ids
// into one arena where each distinct text is stored once, so a file of a
// million games costs tens of bytes a game. GameIndexer builds it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarn {

// The browser's columns, in their order on screen.
enum class GameColumn : int {
  NUMBER, // the game's place in the file, from 1
  WHITE_PLAYER,
  WHITE_ELO,
  BLACK_PLAYER,
  BLACK_ELO,
  RESULT,
  DATE,
  EVENT,
  SITE,
  ROUND,
  ECO,
  MOVES, // full moves of the main line
};
constexpr int GAME_COLUMN_COUNT = 12;

// The column's heading: "#", "White", "WhiteElo", "Black", "BlackElo",
// "Result", "Date", "Event", "Site", "Round", "ECO", "Moves".
std::string_view GameColumnName(GameColumn column);
// The column whose heading is `name`, capitals ignored; nothing for another name.
std::optional<GameColumn> GameColumnNamed(std::string_view name);

// A game's result, numbered by White's score so that sorting by it orders
// the games by how White did; an unfinished or unknown result comes first.
enum GameOutcome : std::uint8_t {
  OUTCOME_UNKNOWN = 0, // "*" or no Result tag
  OUTCOME_BLACK_WINS = 1,
  OUTCOME_DRAW = 2,
  OUTCOME_WHITE_WINS = 3,
};
// "1-0", "0-1", "1/2-1/2" or "*".
std::string_view OutcomeText(GameOutcome outcome);
GameOutcome OutcomeOfResult(std::string_view result);

// A PGN date ("2024.03.??") packed so that comparing the numbers compares
// the dates: year, month and day, each 0 when unknown, so that unknown parts
// sort before known ones ("2024.??.??" before "2024.01.05").
constexpr int DATE_DAY_BITS = 5;
constexpr int DATE_MONTH_BITS = 4;
constexpr std::uint32_t PackDate(int year, int month, int day) {
  return std::uint32_t(year) << (DATE_MONTH_BITS + DATE_DAY_BITS) | std::uint32_t(month) << DATE_DAY_BITS |
         std::uint32_t(day);
}
constexpr int DateYear(std::uint32_t date) { return int(date >> (DATE_MONTH_BITS + DATE_DAY_BITS)); }
constexpr int DateMonth(std::uint32_t date) { return int(date >> DATE_DAY_BITS) & ((1 << DATE_MONTH_BITS) - 1); }
constexpr int DateDay(std::uint32_t date) { return int(date) & ((1 << DATE_DAY_BITS) - 1); }
// The date tag's value packed; a part that is not a number in range is unknown.
std::uint32_t DateOfTag(std::string_view value);
// "2024.03.??", "????.??.??" for an unknown date.
std::string DateText(std::uint32_t date);

// An ECO code "A00".."E99" as 1..500 in the order of the codes; 0 for none.
constexpr int ECO_CODES = 500;
std::uint16_t EcoNumberOf(std::string_view code);
// "B33", or empty for 0.
std::string EcoText(std::uint16_t number);

// An id of a text in the index's arena; NO_TEXT is the empty text, which also
// stands for PGN's "?" (unknown).
using TextId = std::uint32_t;
constexpr TextId NO_TEXT = 0;

struct IndexedGame {
  std::uint64_t offset = 0; // of the "[" that opens the game's tags
  TextId white = NO_TEXT;
  TextId black = NO_TEXT;
  TextId event = NO_TEXT;
  TextId site = NO_TEXT;
  TextId round = NO_TEXT;
  std::uint32_t date = 0;     // PackDate
  std::uint16_t whiteElo = 0; // 0 when not given
  std::uint16_t blackElo = 0;
  std::uint16_t eco = 0;   // EcoNumberOf
  std::uint16_t moves = 0; // counted in the movetext; saturates
  std::uint8_t outcome = OUTCOME_UNKNOWN;
  std::uint8_t damaged = 0; // 1 when the scan met something the reader reports

  bool operator==(const IndexedGame&) const = default;
};

// What a scan adds to an index: games in file order, the texts they name
// that the index has not seen (in id order), and the damaged games' messages.
struct GameIndexBatch {
  std::vector<IndexedGame> games;
  std::string texts;                                         // the new texts one after the other
  std::vector<std::uint32_t> textEnds;                       // where each new text ends in `texts`
  std::vector<std::pair<std::uint32_t, std::string>> damage; // game (from 0), message
};

class GameIndex {
public:
  GameIndex();

  std::size_t size() const { return games_.size(); }
  bool empty() const { return games_.empty(); }
  // The game at that place in the file (from 0).
  const IndexedGame& operator[](std::size_t game) const { return games_[game]; }
  const std::vector<IndexedGame>& games() const { return games_; }

  // The text of an id; NO_TEXT and unknown ids give the empty text.
  std::string_view text(TextId id) const;
  // Distinct texts, the empty one included (ids run from 0 to textCount() - 1).
  std::size_t textCount() const { return textEnds_.size(); }

  // Why a damaged game is marked: the reader's message; empty for a sound game.
  std::string_view damage(std::size_t game) const;
  std::size_t damagedCount() const { return damage_.size(); }

  // A cell as the browser shows it.
  std::string cell(std::size_t game, GameColumn column) const;

  // Adds a scan's games and texts at the end.
  void append(GameIndexBatch&& batch);
  // The whole index as one batch, which an empty index appends back to this one.
  GameIndexBatch intoBatch() &&;

  // Bytes the index holds (records, texts and messages), for the benchmark.
  std::size_t memoryBytes() const;

  // The parts as the cache file stores them.
  const std::string& arena() const { return arena_; }
  const std::vector<std::uint32_t>& textEnds() const { return textEnds_; }
  const std::vector<std::pair<std::uint32_t, std::string>>& damageList() const { return damage_; }
  // Builds an index from stored parts; nothing when they do not fit together
  // (a text end past the arena or going back, an id past the texts, damage
  // of a game not listed or out of order).
  static std::optional<GameIndex> FromParts(std::vector<IndexedGame> games, std::string arena,
                                            std::vector<std::uint32_t> textEnds,
                                            std::vector<std::pair<std::uint32_t, std::string>> damage);

private:
  std::vector<IndexedGame> games_;
  std::string arena_;
  std::vector<std::uint32_t> textEnds_;                       // [id] = end of text id in arena_; [0] = 0 for NO_TEXT
  std::vector<std::pair<std::uint32_t, std::string>> damage_; // by game
};

} // namespace tarn
