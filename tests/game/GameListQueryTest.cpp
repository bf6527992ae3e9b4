// The browser's list: each column kind's order both ways (ties in file
// order), the filter found without capitals or accents, and the count.

#include "game/GameListQuery.h"
#include "game/GameIndexer.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

// LISTED_GAMES fills these by position, so the order of the fields must match its columns.
struct Tags {
  std::string white, black, event, site, round, date, result, whiteElo, eco;
};

// Goes through PGN text and the real indexer, so the tests see cells as a file would give them.
// Values are pasted in unescaped and must hold no quote or backslash; the result serves both as a
// tag and as the end of the moves.
GameIndex indexOf(const std::vector<Tags>& games) {
  std::string text;
  for (const Tags& tags : games) {
    text += "[Event \"" + tags.event + "\"]\n[Site \"" + tags.site + "\"]\n[Date \"" + tags.date + "\"]\n[Round \"" +
            tags.round + "\"]\n[White \"" + tags.white + "\"]\n[Black \"" + tags.black + "\"]\n[Result \"" +
            tags.result + "\"]\n[WhiteElo \"" + tags.whiteElo + "\"]\n[ECO \"" + tags.eco + "\"]\n\n1. e4 " +
            tags.result + "\n\n";
  }
  return IndexGames(text);
}

// Games are numbered from 1 here, as the "#" column shows them.
std::vector<int> numbers(const std::vector<std::uint32_t>& games) {
  std::vector<int> shown;
  for (const std::uint32_t game : games) shown.push_back(int(game) + 1);
  return shown;
}

// The expected lists of both suites below refer to these rows by number. Rows 2 and 4 share an
// event, as do 3 and 5, and rows 1 and 5 share a rating and a result, which gives the orders ties
// to keep.
const std::vector<Tags> LISTED_GAMES = {
    // white       black       event          site      round  date          result     elo     eco
    {"Zoltan", "Øvre, Kari", "Club 10", "Oslo", "10", "1999.05.03", "1-0", "1000", "B33"}, // 1
    {"ärni", "Müller", "Club 9", "Bergen", "9", "1999.??.??", "0-1", "900", "C20"},        // 2
    {"Anna", "Straße", "Open", "Øvre Eiker", "2.1", "????.??.??", "*", "", ""},            // 3
    {"Bob", "Anna", "Club 9", "Oslo", "2", "1999.05.??", "1/2-1/2", "2400", "A00"},        // 4
    {"?", "Bob", "Open", "Oslo", "?", "2001.01.01", "1-0", "1000", "E99"},                 // 5
};

struct OrderCase {
  // Becomes part of the test's name, so it must be unique in its suite and made of letters and
  // digits.
  const char* name;
  GameColumn column;
  std::vector<int> ascending;
};

class GameOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(GameOrderTest, SortsBothWays) {
  const GameIndex index = indexOf(LISTED_GAMES);
  const OrderCase& order = GetParam();
  EXPECT_EQ(numbers(ListGames(index, {}, {order.column, false})), order.ascending);
  const std::vector<int> descending = numbers(ListGames(index, {}, {order.column, true}));
  // Ties (equal cells) stay in file order in both directions.
  for (std::size_t i = 1; i < descending.size(); ++i) {
    // Cells take indexes from 0, hence the - 1. By event, descending is 3, 5, 1, 2, 4: the "Open"
    // games 3 and 5 and the "Club 9" games 2 and 4 each stay in file order.
    if (index.cell(std::size_t(descending[i - 1] - 1), order.column) ==
        index.cell(std::size_t(descending[i] - 1), order.column)) {
      EXPECT_LT(descending[i - 1], descending[i]);
    }
  }
  // Descending is not simply ascending reversed, since ties keep file order. By event the reversal
  // gives 5, 3, 1, 4, 2 against 3, 5, 1, 2, 4, so the cells are compared, not the numbers: both
  // read Open, Open, Club 10, Club 9, Club 9.
  std::vector<int> ascendingGroups = order.ascending;
  std::reverse(ascendingGroups.begin(), ascendingGroups.end());
  const auto cellsOf = [&](const std::vector<int>& games) {
    std::vector<std::string> cells;
    for (const int game : games) cells.push_back(index.cell(std::size_t(game - 1), order.column));
    return cells;
  };
  EXPECT_EQ(cellsOf(descending), cellsOf(ascendingGroups));
}

// Rounds show why plain text order will not do: the expected order is "?", "2", "2.1", "9", "10",
// while as text "10" would come before "2".
INSTANTIATE_TEST_SUITE_P(Columns, GameOrderTest,
                         ::testing::Values(
                             // Unknown first; capitals and accents ignored: "ärni" beside "Anna".
                             OrderCase{"Text", GameColumn::WHITE_PLAYER, {5, 3, 2, 4, 1}},
                             // Numbers inside text by value: "Club 9" before "Club 10".
                             OrderCase{"TextWithNumbers", GameColumn::EVENT, {2, 4, 1, 3, 5}},
                             OrderCase{"Round", GameColumn::ROUND, {5, 4, 3, 2, 1}},
                             // Numbers as numbers: 900 before 1000; none first.
                             OrderCase{"Number", GameColumn::WHITE_ELO, {3, 2, 1, 5, 4}},
                             // Unknown parts before known ones within their year.
                             OrderCase{"Date", GameColumn::DATE, {3, 2, 4, 1, 5}},
                             // By White's score, unfinished first.
                             OrderCase{"Result", GameColumn::RESULT, {3, 2, 4, 1, 5}},
                             OrderCase{"Eco", GameColumn::ECO, {3, 4, 1, 2, 5}},
                             OrderCase{"FileOrder", GameColumn::NUMBER, {1, 2, 3, 4, 5}}),
                         [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

struct FilterCase {
  const char* name;
  GameFilter filter;
  std::vector<int> games;
};

class GameFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(GameFilterTest, ListsTheGamesThatPass) {
  const GameIndex index = indexOf(LISTED_GAMES);
  // With the default order the games come in file order, so the expected lists are written with
  // rising numbers.
  EXPECT_EQ(numbers(ListGames(index, GetParam().filter, {})), GetParam().games);
}

GameFilter textFilter(const char* text) {
  GameFilter filter;
  filter.text = text;
  return filter;
}

// Both ends are included: 1999 to 1999 lists the games of 1999, and A00 to B99 takes the A00 game.
// A year of 0 leaves that end open, so 2000 to 0 still lists the game of 2001.
GameFilter rangeFilter(int fromYear, int toYear, const char* fromEco, const char* toEco) {
  GameFilter filter;
  filter.fromYear = fromYear;
  filter.toYear = toYear;
  filter.fromEco = EcoNumberOf(fromEco);
  filter.toEco = EcoNumberOf(toEco);
  return filter;
}

GameFilter resultFilter(ResultChoice result) {
  GameFilter filter;
  filter.result = result;
  return filter;
}

// Bounds combine, each having to hold: from 1999 on, games 1, 2, 4 and 5 pass by year, but C20 and
// E99 lie outside A00 to B99, leaving 1 and 4. Text is found inside words too, as "berg" in
// "Bergen".
INSTANTIATE_TEST_SUITE_P(
    Filters, GameFilterTest,
    ::testing::Values(
        // Black "Øvre, Kari" and site "Øvre Eiker".
        FilterCase{"AccentFree", textFilter("ovre"), {1, 3}}, FilterCase{"CaseFree", textFilter("MULLER"), {2}},
        FilterCase{"SharpS", textFilter("strasse"), {3}}, FilterCase{"AccentTyped", textFilter("Ärni"), {2}},
        FilterCase{"EventAndPlayers", textFilter(" anna "), {3, 4}}, FilterCase{"Site", textFilter("berg"), {2}},
        FilterCase{"Nothing", textFilter("carlsen"), {}}, FilterCase{"Blank", textFilter("  "), {1, 2, 3, 4, 5}},
        FilterCase{"WhiteWins", resultFilter(ResultChoice::WHITE_WINS), {1, 5}},
        FilterCase{"Draws", resultFilter(ResultChoice::DRAW), {4}},
        FilterCase{"Unfinished", resultFilter(ResultChoice::UNFINISHED), {3}},
        // Unknown years fail a bounded range.
        FilterCase{"Years", rangeFilter(1999, 1999, "", ""), {1, 2, 4}},
        FilterCase{"FromYear", rangeFilter(2000, 0, "", ""), {5}},
        FilterCase{"Eco", rangeFilter(0, 0, "B00", "C99"), {1, 2}},
        FilterCase{"EcoAndYear", rangeFilter(1999, 0, "A00", "B99"), {1, 4}}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

TEST(GameListQuery, CombinesTheFilterWithAnOrder) {
  const GameIndex index = indexOf(LISTED_GAMES);
  GameFilter filter = textFilter("oslo");
  EXPECT_EQ(numbers(ListGames(index, filter, {GameColumn::DATE, true})), std::vector<int>({5, 1, 4}));
}

TEST(GameListQuery, PreparedFilterTakesInTextsAddedLater) {
  GameIndex index = indexOf({LISTED_GAMES[0]});
  // update() below takes no index, so the filter keeps using this one, which must outlive it.
  PreparedFilter filter(index, textFilter("müller"));
  EXPECT_FALSE(filter.passes(0));
  // Starts with the same game as index, so its first texts and their ids are the same. That is why
  // its second game can be copied over with its text ids unchanged.
  GameIndex more = indexOf(LISTED_GAMES);
  GameIndexBatch batch;
  // Appending the whole second index's texts and its second game, as a scan's next batch would.
  batch.texts = more.arena().substr(index.arena().size());
  // Starts at the first id that index lacks. Ends in a batch count from the start of the batch's
  // own texts, so the bytes index already holds are taken off: with 40 there, an end at 46 becomes
  // 6.
  for (std::size_t id = index.textCount(); id < more.textCount(); ++id)
    batch.textEnds.push_back(more.textEnds()[id] - std::uint32_t(index.arena().size()));
  ASSERT_EQ(more.arena().substr(0, index.arena().size()), index.arena());
  batch.games.push_back(more[1]);
  index.append(std::move(batch));
  // Has to come after the append and before asking about the new game, whose "Müller" is among the
  // texts the filter had not seen when it was built.
  filter.update();
  EXPECT_TRUE(filter.passes(1));
}

TEST(GameListQuery, CountsTheGames) {
  const struct {
    std::size_t shown, total;
    // Chooses between "shown of total" and the total alone.
    bool filtered;
    const char* text;
  } cases[] = {
      {1234, 28221, true, "1,234 of 28,221 games"},
      {28221, 28221, false, "28,221 games"},
      {0, 1000000, true, "0 of 1,000,000 games"},
      {1, 1, false, "1 game"},
      {999, 999, false, "999 games"},
  };
  for (const auto& count : cases) EXPECT_EQ(GameCountText(count.shown, count.total, count.filtered), count.text);
}

} // namespace
} // namespace tarn
