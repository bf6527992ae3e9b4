/*
 * Turns a game index into the list of games the browser shows: the games that pass a filter, as
 * 32-bit places in the index, then sorted by one column. Both halves work on text ids instead of
 * strings. The filter keeps a match flag for each id and the sort a rank for each id, so a text is
 * folded once however many games share it. A PreparedFilter refers to its index without owning it,
 * and must be updated after the index gains texts and before the new games are tested.
 */
#include "game/GameListQuery.h"

#include "game/TextFold.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace tarn {

namespace {

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// Natural order of folded texts: digit runs by value, the rest by bytes.
int compareNatural(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    // "round 9" and "round 10" agree up to the digits; the runs then have lengths 1 and 2, so 9
    // comes first, where plain byte order would put it last.
    if (isDigit(a[i]) && isDigit(b[j])) {
      std::size_t endA = i;
      std::size_t endB = j;
      while (endA < a.size() && isDigit(a[endA])) ++endA;
      while (endB < b.size() && isDigit(b[endB])) ++endB;
      // Leading zeros do not change a number's value.
      std::size_t startA = i;
      std::size_t startB = j;
      while (startA + 1 < endA && a[startA] == '0') ++startA;
      while (startB + 1 < endB && b[startB] == '0') ++startB;
      // The skipping stops one digit short of the end of a run, so "000" still leaves "0" to
      // compare.
      const std::size_t lengthA = endA - startA;
      const std::size_t lengthB = endB - startB;
      // Without leading zeros the longer run is the larger number, and runs of one length compare
      // as text. Nothing is converted, so a run of any length cannot overflow.
      if (lengthA != lengthB) return lengthA < lengthB ? -1 : 1;
      if (const int digits = a.substr(startA, lengthA).compare(b.substr(startB, lengthB)); digits != 0) return digits;
      // Runs of equal value count as equal even when written differently, so "07" and "7" can
      // compare as 0 and the caller needs its own tie-break.
      i = endA;
      j = endB;
      continue;
    }
    // Compared as unsigned, so that bytes above 127 come after ASCII even where char is signed.
    if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

// The place of every text id in the text order; NO_TEXT first.
std::vector<std::uint32_t> textRanks(const GameIndex& index) {
  const std::size_t count = index.textCount();
  std::string folded;
  // All folded texts lie in one string, text id from ends[id] up to ends[id + 1]. The offsets are
  // 32-bit, which bounds the total folded length.
  std::vector<std::uint32_t> ends(count + 1, 0);
  for (std::size_t id = 0; id < count; ++id) {
    AppendFoldedForSearch(index.text(TextId(id)), folded);
    ends[id + 1] = std::uint32_t(folded.size());
  }
  const auto foldedOf = [&](std::uint32_t id) {
    return std::string_view(folded).substr(ends[id], ends[id + 1] - ends[id]);
  };
  std::vector<std::uint32_t> ids(count);
  std::iota(ids.begin(), ids.end(), 0u);
  // Id 0 stays out of the sort and so keeps rank 0. This needs an index with at least one text.
  std::sort(ids.begin() + 1, ids.end(), [&](std::uint32_t a, std::uint32_t b) {
    const int order = compareNatural(foldedOf(a), foldedOf(b));
    // Texts that differ only in capitals or in leading zeros still get a fixed order, by their
    // original bytes.
    return order != 0 ? order < 0 : index.text(a) < index.text(b);
  });
  std::vector<std::uint32_t> ranks(count);
  // Inverts the sorted list: ids 0, 2, 3, 1 give text 2 rank 1, text 3 rank 2 and text 1 rank 3.
  for (std::size_t place = 0; place < count; ++place) ranks[ids[place]] = std::uint32_t(place);
  return ranks;
}

// The number a game sorts by in a column that is not text.
std::uint32_t numericKey(const IndexedGame& game, std::size_t place, GameColumn column) {
  switch (column) {
  case GameColumn::NUMBER: return std::uint32_t(place);
  case GameColumn::WHITE_ELO: return game.whiteElo;
  case GameColumn::BLACK_ELO: return game.blackElo;
  case GameColumn::RESULT: return game.outcome;
  case GameColumn::DATE: return game.date;
  case GameColumn::ECO: return game.eco;
  case GameColumn::MOVES: return game.moves;
  default: return 0;
  }
}

TextId textOfColumn(const IndexedGame& game, GameColumn column) {
  switch (column) {
  case GameColumn::WHITE_PLAYER: return game.white;
  case GameColumn::BLACK_PLAYER: return game.black;
  case GameColumn::EVENT: return game.event;
  case GameColumn::SITE: return game.site;
  case GameColumn::ROUND: return game.round;
  default: return NO_TEXT;
  }
}

// Must name the same columns as textOfColumn. A text column left out here would go to numericKey,
// get key 0 for each game and stay in file order.
bool isTextColumn(GameColumn column) {
  return column == GameColumn::WHITE_PLAYER || column == GameColumn::BLACK_PLAYER || column == GameColumn::EVENT ||
         column == GameColumn::SITE || column == GameColumn::ROUND;
}

} // namespace

bool GameFilter::active() const {
  return !trimmed(text).empty() || result != ResultChoice::ANY || fromYear != 0 || toYear != 0 || fromEco != 0 ||
         toEco != 0;
}

// The typed text is read from filter_, since the parameter has been moved from by then. This
// relies on filter_ being declared before folded_, and update() needs both.
PreparedFilter::PreparedFilter(const GameIndex& index, GameFilter filter)
    : index_(index), filter_(std::move(filter)), folded_(FoldForSearch(trimmed(filter_.text))) {
  update();
}

void PreparedFilter::update() {
  if (folded_.empty()) return;
  std::string folded;
  // The size of textMatches_ is the first id not yet matched, so a repeated call handles only new
  // texts. Ids already matched must keep their text.
  for (std::size_t id = textMatches_.size(); id < index_.textCount(); ++id) {
    folded.clear();
    AppendFoldedForSearch(index_.text(TextId(id)), folded);
    textMatches_.push_back(folded.find(folded_) != std::string::npos ? 1 : 0);
  }
}

bool PreparedFilter::passes(std::size_t place) const {
  const IndexedGame& game = index_[place];
  switch (filter_.result) {
  case ResultChoice::ANY: break;
  case ResultChoice::WHITE_WINS:
    if (game.outcome != OUTCOME_WHITE_WINS) return false;
    break;
  case ResultChoice::DRAW:
    if (game.outcome != OUTCOME_DRAW) return false;
    break;
  case ResultChoice::BLACK_WINS:
    if (game.outcome != OUTCOME_BLACK_WINS) return false;
    break;
  case ResultChoice::UNFINISHED:
    if (game.outcome != OUTCOME_UNKNOWN) return false;
    break;
  }
  if (filter_.fromYear != 0 || filter_.toYear != 0) {
    const int year = DateYear(game.date);
    // Both bounds are inclusive: from 1990 with no upper bound, 1990 passes while 1989 and an
    // unknown year fail.
    if (year == 0 || (filter_.fromYear != 0 && year < filter_.fromYear) ||
        (filter_.toYear != 0 && year > filter_.toYear))
      return false;
  }
  if (filter_.fromEco != 0 || filter_.toEco != 0) {
    if (game.eco == 0 || (filter_.fromEco != 0 && game.eco < filter_.fromEco) ||
        (filter_.toEco != 0 && game.eco > filter_.toEco))
      return false;
  }
  if (folded_.empty()) return true;
  // A text added since the last update() counts as not matching, instead of being read past the
  // end.
  const auto matches = [this](TextId id) { return id < textMatches_.size() && textMatches_[id] != 0; };
  return matches(game.white) || matches(game.black) || matches(game.event) || matches(game.site);
}

std::vector<std::uint32_t> GamesPassing(const GameIndex& index, const PreparedFilter* filter) {
  std::vector<std::uint32_t> games;
  if (!filter) {
    games.resize(index.size());
    std::iota(games.begin(), games.end(), 0u);
    return games;
  }
  for (std::size_t place = 0; place < index.size(); ++place)
    if (filter->passes(place)) games.push_back(std::uint32_t(place));
  return games;
}

std::vector<std::uint32_t> ListGames(const GameIndex& index, const GameFilter& filter, const GameOrder& order) {
  std::optional<PreparedFilter> prepared;
  // A filter that lets everything through is not prepared, which saves folding every text of the
  // index.
  if (filter.active()) prepared.emplace(index, filter);
  std::vector<std::uint32_t> games = GamesPassing(index, prepared ? &*prepared : nullptr);
  SortGames(index, games, order);
  return games;
}

void SortGames(const GameIndex& index, std::vector<std::uint32_t>& games, const GameOrder& order) {
  if (order.column == GameColumn::NUMBER) {
    std::sort(games.begin(), games.end());
    if (order.descending) std::reverse(games.begin(), games.end());
    return;
  }
  // Each game's key beside its place, so that the sort reads one array.
  std::vector<std::uint64_t> keyed(games.size());
  // Ranks cover all texts of the index, not just those of the listed games, so they are built only
  // for a text column.
  const std::vector<std::uint32_t> ranks = isTextColumn(order.column) ? textRanks(index) : std::vector<std::uint32_t>();
  for (std::size_t i = 0; i < games.size(); ++i) {
    const IndexedGame& game = index[games[i]];
    const std::uint32_t key =
        isTextColumn(order.column) ? ranks[textOfColumn(game, order.column)] : numericKey(game, games[i], order.column);
    // Descending keys, ascending places: ties stay in file order either way.
    const std::uint32_t sortKey = order.descending ? ~key : key;
    // The key fills the high half and the place the low half, so one integer comparison orders by
    // key, then place. Key 1 at place 3 becomes 0x100000003.
    keyed[i] = std::uint64_t(sortKey) << 32 | games[i];
  }
  std::sort(keyed.begin(), keyed.end());
  // The narrowing cast drops the key and leaves the place.
  for (std::size_t i = 0; i < games.size(); ++i) games[i] = std::uint32_t(keyed[i]);
}

std::string GroupedNumber(std::uint64_t number) {
  std::string digits = std::to_string(number);
  // Working from the right keeps the positions still to come valid: 1234567 becomes 1234,567 at
  // position 4, then 1,234,567 at position 1. Three digits start at 0 and get no comma.
  for (int at = int(digits.size()) - 3; at > 0; at -= 3) digits.insert(std::size_t(at), 1, ',');
  return digits;
}

std::string GameCountText(std::size_t shown, std::size_t total, bool filtered) {
  // The noun follows the total, not the number shown: "1 of 20 games".
  const std::string games = total == 1 ? " game" : " games";
  if (!filtered) return GroupedNumber(total) + games;
  return GroupedNumber(shown) + " of " + GroupedNumber(total) + games;
}

} // namespace tarn
