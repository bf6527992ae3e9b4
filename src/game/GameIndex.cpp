/*
 * Keeps a compact table of the games in a file and turns its packed fields to and from the text of
 * PGN tags. The texts lie end to end in one string, the arena, and a game refers to them by number
 * through a list of end offsets. Batches add games, texts and damage messages together, and
 * FromParts accepts a ready-made set only after checking the rules the lookups depend on. Dates,
 * ECO codes and ratings use 0 for unknown, and the functions that make text show that as question
 * marks or as nothing.
 */
#include "game/GameIndex.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tarn {

namespace {

// Indexed by the value of GameColumn, so the order here has to follow that enum.
constexpr std::array<std::string_view, GAME_COLUMN_COUNT> COLUMN_NAMES = {
    "#", "White", "WhiteElo", "Black", "BlackElo", "Result", "Date", "Event", "Site", "Round", "ECO", "Moves"};

constexpr int MAX_MONTH = 12;
constexpr int MAX_DAY = 31;
constexpr int ECO_LETTERS = 5; // A to E
constexpr int ECO_NUMBERS = 100;

// The sizes are compared first because std::equal reads as many characters of b as a has. The
// casts are needed since tolower is undefined for negative char values.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The number the digits spell, or 0 when there are none or anything else.
int numberOf(std::string_view digits) {
  if (digits.empty() || digits.size() > 4) return 0;
  int number = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number;
}

std::string twoDigits(int number) {
  return number == 0 ? "??" : std::string{char('0' + number / 10), char('0' + number % 10)};
}

} // namespace

std::string_view GameColumnName(GameColumn column) { return COLUMN_NAMES[std::size_t(column)]; }

// Capitals do not matter, so "whiteelo" finds the WhiteElo column.
std::optional<GameColumn> GameColumnNamed(std::string_view name) {
  for (int column = 0; column < GAME_COLUMN_COUNT; ++column)
    if (sameIgnoringCase(name, COLUMN_NAMES[std::size_t(column)])) return GameColumn(column);
  return std::nullopt;
}

std::string_view OutcomeText(GameOutcome outcome) {
  switch (outcome) {
  case OUTCOME_WHITE_WINS: return "1-0";
  case OUTCOME_BLACK_WINS: return "0-1";
  case OUTCOME_DRAW: return "1/2-1/2";
  case OUTCOME_UNKNOWN: break;
  }
  // Also reached for a number that is none of the listed outcomes, as cell() casts a stored value
  // without checking it.
  return "*";
}

// The match is exact: a result with blanks around it, or "*", is unknown.
GameOutcome OutcomeOfResult(std::string_view result) {
  if (result == "1-0") return OUTCOME_WHITE_WINS;
  if (result == "0-1") return OUTCOME_BLACK_WINS;
  if (result == "1/2-1/2") return OUTCOME_DRAW;
  return OUTCOME_UNKNOWN;
}

std::uint32_t DateOfTag(std::string_view value) {
  // "YYYY.MM.DD"; some writers use "-" or "/" between the parts.
  std::array<std::string_view, 3> parts{};
  std::size_t part = 0;
  std::size_t start = 0;
  // Runs one step past the last character so that the end of the text closes the last part.
  // Anything after a third part is ignored, and missing parts stay empty and become 0.
  for (std::size_t i = 0; i <= value.size() && part < parts.size(); ++i) {
    if (i == value.size() || value[i] == '.' || value[i] == '-' || value[i] == '/') {
      parts[part++] = value.substr(start, i - start);
      start = i + 1;
    }
  }
  // A year needs exactly four characters, so "99.05.01" keeps its month and day but has no year.
  const int year = parts[0].size() == 4 ? numberOf(parts[0]) : 0;
  int month = numberOf(parts[1]);
  int day = numberOf(parts[2]);
  // A bad part is dropped without losing the others: "2020.13.05" becomes the year 2020, no month,
  // day 5. The day is not checked against the length of its month.
  if (month > MAX_MONTH) month = 0;
  if (day > MAX_DAY) day = 0;
  return PackDate(year, month, day);
}

std::string DateText(std::uint32_t date) {
  const int year = DateYear(date);
  std::string text = year == 0 ? "????" : std::to_string(year);
  // Years below 1000 are filled up to four characters, 476 giving "0476", which DateOfTag reads
  // back as 476. The min keeps the count from wrapping for a longer text.
  text.insert(0, 4 - std::min<std::size_t>(4, text.size()), '0');
  return text + '.' + twoDigits(DateMonth(date)) + '.' + twoDigits(DateDay(date));
}

// The result is one more than the code's place in the list, leaving 0 for no code. A00 gives 1,
// B20 gives 100 + 20 + 1 = 121 and E99 gives 500. A small letter is accepted.
std::uint16_t EcoNumberOf(std::string_view code) {
  if (code.size() != 3) return 0;
  const int letter = std::toupper(static_cast<unsigned char>(code[0])) - 'A';
  if (letter < 0 || letter >= ECO_LETTERS || code[1] < '0' || code[1] > '9' || code[2] < '0' || code[2] > '9') return 0;
  return std::uint16_t(letter * ECO_NUMBERS + (code[1] - '0') * 10 + (code[2] - '0') + 1);
}

std::string EcoText(std::uint16_t number) {
  if (number == 0 || number > ECO_CODES) return {};
  const int code = number - 1;
  // Undoes EcoNumberOf: 121 becomes 120, whose 120 / 100 = 1 gives "B", then 20 / 10 = 2 and 120 %
  // 10 = 0 give "B20".
  return {char('A' + code / ECO_NUMBERS), char('0' + code % ECO_NUMBERS / 10), char('0' + code % 10)};
}

// The leading 0 is the start of the first text, which lets text() find every beginning as the end
// before it. Text numbers therefore start at 1.
GameIndex::GameIndex() : textEnds_{0} {}

// With ends 0, 5 and 8, text 2 is the bytes 5 to 7. The view points into the arena, so it must not
// be kept across an append, which may move the string.
std::string_view GameIndex::text(TextId id) const {
  if (id == NO_TEXT || id >= textEnds_.size()) return {};
  const std::uint32_t begin = textEnds_[id - 1];
  return std::string_view(arena_).substr(begin, textEnds_[id] - begin);
}

// A binary search, so damage_ has to stay in ascending order of game number.
std::string_view GameIndex::damage(std::size_t game) const {
  const auto found = std::lower_bound(damage_.begin(), damage_.end(), game,
                                      [](const auto& entry, std::size_t wanted) { return entry.first < wanted; });
  // The search stops at the first entry not below the wanted game, which may belong to a later
  // one; an undamaged game gives an empty view.
  return found != damage_.end() && found->first == game ? std::string_view(found->second) : std::string_view();
}

// The game number counts from 0 and is not checked here, so it must be below the number of games.
// The "#" column shows it counted from 1.
std::string GameIndex::cell(std::size_t game, GameColumn column) const {
  const IndexedGame& entry = games_[game];
  // Used for the ratings, where 0 means none and leaves the cell empty. The move count does not go
  // through it and shows "0".
  const auto number = [](std::uint32_t value) { return value == 0 ? std::string() : std::to_string(value); };
  switch (column) {
  case GameColumn::NUMBER: return std::to_string(game + 1);
  case GameColumn::WHITE_PLAYER: return std::string(text(entry.white));
  case GameColumn::WHITE_ELO: return number(entry.whiteElo);
  case GameColumn::BLACK_PLAYER: return std::string(text(entry.black));
  case GameColumn::BLACK_ELO: return number(entry.blackElo);
  case GameColumn::RESULT: return std::string(OutcomeText(GameOutcome(entry.outcome)));
  case GameColumn::DATE: return DateText(entry.date);
  case GameColumn::EVENT: return std::string(text(entry.event));
  case GameColumn::SITE: return std::string(text(entry.site));
  case GameColumn::ROUND: return std::string(text(entry.round));
  case GameColumn::ECO: return EcoText(entry.eco);
  case GameColumn::MOVES: return std::to_string(entry.moves);
  }
  return {};
}

void GameIndex::append(GameIndexBatch&& batch) {
  // Taken before the batch's texts are added, because the batch counts its ends from its own
  // start. With 100 bytes present, ends 5 and 8 become 105 and 108.
  const auto base = std::uint32_t(arena_.size());
  arena_ += batch.texts;
  for (const std::uint32_t end : batch.textEnds) textEnds_.push_back(base + end);
  // The games are copied as they are: their text numbers, like the game numbers of the damage
  // entries, must already count on from what this index holds. Batches therefore have to be
  // appended in the order they were numbered for.
  games_.insert(games_.end(), batch.games.begin(), batch.games.end());
  for (auto& entry : batch.damage) damage_.push_back(std::move(entry));
}

GameIndexBatch GameIndex::intoBatch() && {
  GameIndexBatch batch;
  batch.games = std::move(games_);
  batch.texts = std::move(arena_);
  // The leading 0 is left out, as the index that takes the batch already has its own.
  batch.textEnds.assign(textEnds_.begin() + 1, textEnds_.end());
  batch.damage = std::move(damage_);
  *this = GameIndex();
  return batch;
}

// Counts capacity and not size, so room reserved but not yet filled is included.
std::size_t GameIndex::memoryBytes() const {
  std::size_t bytes = games_.capacity() * sizeof(IndexedGame) + arena_.capacity() +
                      textEnds_.capacity() * sizeof(std::uint32_t) + damage_.capacity() * sizeof(damage_[0]);
  for (const auto& entry : damage_) bytes += entry.second.capacity();
  return bytes;
}

std::optional<GameIndex> GameIndex::FromParts(std::vector<IndexedGame> games, std::string arena,
                                              std::vector<std::uint32_t> textEnds,
                                              std::vector<std::pair<std::uint32_t, std::string>> damage) {
  // The last end must meet the end of the arena, so that no bytes are left over and no text
  // reaches past it.
  if (textEnds.empty() || textEnds[0] != 0 || textEnds.back() != arena.size()) return std::nullopt;
  // A falling end would make text() subtract a larger number from a smaller one and wrap around.
  if (!std::is_sorted(textEnds.begin(), textEnds.end())) return std::nullopt;
  const std::size_t texts = textEnds.size();
  for (const IndexedGame& game : games) {
    if (game.white >= texts || game.black >= texts || game.event >= texts || game.site >= texts ||
        game.round >= texts || game.outcome > OUTCOME_WHITE_WINS || game.eco > ECO_CODES)
      return std::nullopt;
  }
  // The range is tested first because the last test reads games at that number. Strictly rising
  // numbers serve the binary search in damage() and rule out two messages for one game, so the
  // equal counts checked below make the match one to one.
  for (std::size_t i = 0; i < damage.size(); ++i)
    if (damage[i].first >= games.size() || (i > 0 && damage[i].first <= damage[i - 1].first) ||
        games[damage[i].first].damaged != 1)
      return std::nullopt;
  // Every game marked damaged has its message.
  if (std::size_t(std::count_if(games.begin(), games.end(),
                                [](const IndexedGame& game) { return game.damaged != 0; })) != damage.size())
    return std::nullopt;
  // Filled only once every check has passed, so a caller gets either a whole index or nothing.
  GameIndex index;
  index.games_ = std::move(games);
  index.arena_ = std::move(arena);
  index.textEnds_ = std::move(textEnds);
  index.damage_ = std::move(damage);
  return index;
}

} // namespace tarn
