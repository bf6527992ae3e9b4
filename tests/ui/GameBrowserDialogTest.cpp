// The Select Game browser on its own: the table of a file's games, its
// filter, order, count, damaged games, the reading in progress, and the
// ways a person chooses a game or none.

#include "ui/GameBrowserDialog.h"

#include "game/GameIndexer.h"
#include "ui/GameBrowser.h"
#include "ui/GameListModel.h"
#include "ui/ModalAnswerer.h"
#include "ui/QtTaskPoster.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tarn {
namespace {

// Five games, each telling apart one thing the browser does: WhiteElo sorts
// differently as numbers than as text, "Øvre" is found by "ovre", the third
// game's names are markup and odd bytes, the fourth is damaged ("\x01" in
// its moves) and names ANDERSSEN in capitals, a text of its own.
const std::string BROWSER_DIALOG_PGN =
    "[Event \"Breslau\"]\n[Site \"Breslau\"]\n[Date \"1865.??.??\"]\n[White \"Zukertort\"]\n"
    "[Black \"Anderssen\"]\n[Result \"1-0\"]\n[WhiteElo \"1000\"]\n\n1. e4 e5 1-0\n\n"
    "[Event \"Oslo Open\"]\n[White \"\xC3\x98vre, Kari\"]\n[Black \"Berg\"]\n[Result \"0-1\"]\n"
    "[WhiteElo \"900\"]\n\n1. d4 d5 0-1\n\n"
    "[Event \"Club\"]\n[Site \"Caf\xC3\xA9\"]\n[White \"<b>Bold</b> &amp; co\"]\n[Black \"Broken \xFF\xFE bytes\"]\n"
    "[Result \"1/2-1/2\"]\n[WhiteElo \"2000\"]\n\n1. c4 c5 1/2-1/2\n\n"
    "[Event \"Club\"]\n[White \"Damaged\"]\n[Black \"ANDERSSEN\"]\n[Result \"1/2-1/2\"]\n[WhiteElo \"1500\"]\n\n"
    "1. e4 \x01 e5 1/2-1/2\n\n"
    "[Event \"Paris\"]\n[White \"Morphy\"]\n[Black \"Duke Karl\"]\n[Result \"1-0\"]\n[WhiteElo \"1200\"]\n\n"
    "1. Nf3 Nf6 1-0\n";
// Must match the number of games in the text above. It serves as a row count, as the index size
// once a reading ended, and as the count a choice reports.
constexpr int BROWSER_DIALOG_GAMES = 5;
// Counted from 0, so this is the fourth game. While the list is unsorted and unfiltered it is also
// the game's row, which the damage test relies on.
constexpr int BROWSER_DAMAGED_GAME = 3;

// Each call indexes the text anew, so no two tests share an index.
std::shared_ptr<GameIndex> browserDialogIndex() { return std::make_shared<GameIndex>(IndexGames(BROWSER_DIALOG_PGN)); }

// The games (from 0) as the table lists them, top to bottom.
std::vector<std::uint32_t> browserListedGames(const GameBrowserDialog& dialog) {
  // gameAt turns a row into the game's place in the file, so the result shows filter and order
  // together: sorted by WhiteElo, row 0 gives game 1.
  std::vector<std::uint32_t> games;
  for (int row = 0; row < dialog.model()->rowCount(); ++row) games.push_back(dialog.model()->gameAt(row));
  return games;
}

// The row is a place in the list as it now stands, not a game number. data() without a role asks
// for the display text, which is what the table paints.
QString browserCell(const GameBrowserDialog& dialog, int row, GameColumn column) {
  return dialog.model()->index(row, int(column)).data().toString();
}

// A click on a column's heading, as a person sorts by it.
void browserClickHeading(GameBrowserDialog& dialog, GameColumn column) {
  // Takes the middle of the heading, since a press near a section's edge can start a resize
  // instead of a sort. The position is relative to the viewport, so the click must go there too.
  // The header needs its layout first: call this on a shown dialog.
  QHeaderView* header = dialog.table()->horizontalHeader();
  const QPoint centre(header->sectionViewportPosition(int(column)) + header->sectionSize(int(column)) / 2,
                      header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
}

// visualRect answers in viewport coordinates, so clicks at this point go to table()->viewport(),
// not to the table itself. The row is counted in the listed order.
QPoint browserRowCentre(const GameBrowserDialog& dialog, int row) {
  return dialog.table()->visualRect(dialog.model()->index(row, int(GameColumn::WHITE_PLAYER))).center();
}

// ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper: the
// calling test is marked as failed but runs on.
void browserShow(GameBrowserDialog& dialog) {
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
}

TEST(GameBrowserDialog, ListsTheGamesInFileOrderWithTheFirstSelected) {
  GameBrowserDialog dialog(browserDialogIndex());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Game"));
  EXPECT_EQ(browserListedGames(dialog), (std::vector<std::uint32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(browserCell(dialog, 0, GameColumn::NUMBER), QStringLiteral("1"));
  EXPECT_EQ(browserCell(dialog, 0, GameColumn::WHITE_PLAYER), QStringLiteral("Zukertort"));
  EXPECT_EQ(browserCell(dialog, 4, GameColumn::BLACK_PLAYER), QStringLiteral("Duke Karl"));
  // Games are counted from 0 here, while the number column shows the same game as 1.
  EXPECT_EQ(dialog.selectedGame(), std::optional<std::uint32_t>(0));
  EXPECT_TRUE(dialog.buttons()->button(QDialogButtonBox::Ok)->isEnabled());
  EXPECT_EQ(dialog.countLabel()->text(), QStringLiteral("5 games"));
  EXPECT_FALSE(dialog.reading());
  // This dialog is never shown, so isVisible() would be false for each of its widgets and prove
  // nothing. isHidden() asks for the widget's own state instead.
  EXPECT_TRUE(dialog.progressBar()->isHidden());
  EXPECT_TRUE(dialog.stopButton()->isHidden());
}

// Names come from game files: shown as they are, whatever the bytes.
TEST(GameBrowserDialog, ShowsDescriptionsAsPlainText) {
  GameBrowserDialog dialog(browserDialogIndex());
  // Both the tags and the entity must come back letter for letter: a cell that dropped the tags or
  // turned &amp; into & would fail here.
  EXPECT_EQ(browserCell(dialog, 2, GameColumn::WHITE_PLAYER), QStringLiteral("<b>Bold</b> &amp; co"));
  EXPECT_EQ(browserCell(dialog, 2, GameColumn::SITE), QString::fromUtf8("Caf\xC3\xA9"));
  // The bytes FF and FE can't occur in UTF-8, so decoding puts the replacement character in their
  // place. The test asks for the readable start and at least one such character, leaving open how
  // many there are.
  const QString broken = browserCell(dialog, 2, GameColumn::BLACK_PLAYER);
  EXPECT_TRUE(broken.startsWith(QStringLiteral("Broken "))) << broken.toStdString();
  EXPECT_TRUE(broken.contains(QChar::ReplacementCharacter)) << broken.toStdString();
}

TEST(GameBrowserDialog, MarksADamagedGameWithTheReadersMessage) {
  const auto index = browserDialogIndex();
  // Needed before the tooltip check below: every string contains the empty one, so an empty
  // message would let any tooltip pass.
  ASSERT_FALSE(index->damage(BROWSER_DAMAGED_GAME).empty());
  const QString message = QString::fromStdString(std::string(index->damage(BROWSER_DAMAGED_GAME)));
  GameBrowserDialog dialog(index);
  const GameListModel& model = *dialog.model();
  for (int row = 0; row < BROWSER_DIALOG_GAMES; ++row) {
    SCOPED_TRACE(row);
    // Row and game number are the same here because nothing has been sorted or filtered.
    const bool damaged = row == BROWSER_DAMAGED_GAME;
    const QVariant tip = model.index(row, int(GameColumn::WHITE_PLAYER)).data(Qt::ToolTipRole);
    if (damaged) {
      EXPECT_TRUE(tip.toString().contains(message)) << tip.toString().toStdString();
    } else {
      EXPECT_TRUE(tip.toString().isEmpty()) << tip.toString().toStdString();
    }
    // The icon belongs to the number cell of the damaged game only. A cell without a decoration
    // yields a null icon, so on row 3 isNull() must be false and on the other rows true.
    EXPECT_EQ(model.index(row, int(GameColumn::NUMBER)).data(Qt::DecorationRole).value<QIcon>().isNull(), !damaged);
    // Checked on the damaged row too: its white player cell carries the tooltip but no icon.
    EXPECT_TRUE(model.index(row, int(GameColumn::WHITE_PLAYER)).data(Qt::DecorationRole).value<QIcon>().isNull());
  }
  // The damaged game is still listed and chosen like any other.
  EXPECT_EQ(browserCell(dialog, BROWSER_DAMAGED_GAME, GameColumn::WHITE_PLAYER), QStringLiteral("Damaged"));
}

TEST(GameBrowserDialog, TypedFilterIgnoresAccentsAndCapitalsAndCountsTheGamesShown) {
  GameBrowserDialog dialog(browserDialogIndex());
  struct Case {
    const char* typed;
    std::vector<std::uint32_t> listed;
    const char* count;
  };
  // "ovre" asks for more than dropping accents: é splits into e and an accent in Unicode, but Ø
  // has no such decomposition and has to be mapped to o by itself. The label reads "n of 5 games"
  // while games are left out and plain "5 games" when all are listed.
  const Case cases[] = {
      {"ovre", {1}, "1 of 5 games"},         {"OSLO", {1}, "1 of 5 games"}, // the event
      {"anderssen", {0, 3}, "2 of 5 games"},                                // either player, any capitals
      {"cafe", {2}, "1 of 5 games"},                                        // the site, Café
      {"nobody", {}, "0 of 5 games"},        {"", {0, 1, 2, 3, 4}, "5 games"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The cases share one dialog, so each starts from the selection the one before left. After
    // "nobody" there is none, and the last case expects game 0 to be selected again once the list
    // is full.
    dialog.filterBox()->clear();
    QTest::keyClicks(dialog.filterBox(), QString::fromUtf8(c.typed));
    EXPECT_EQ(browserListedGames(dialog), c.listed);
    EXPECT_EQ(dialog.countLabel()->text().toStdString(), c.count);
    // A game stays selected while any is listed, and OK only then.
    const std::optional<std::uint32_t> first =
        c.listed.empty() ? std::nullopt : std::optional<std::uint32_t>(c.listed.front());
    // The first listed game is expected because the earlier selection dropped out of the list:
    // going from "anderssen" to "cafe", game 0 disappears and game 2 takes over.
    EXPECT_EQ(dialog.selectedGame(), first);
    EXPECT_EQ(dialog.buttons()->button(QDialogButtonBox::Ok)->isEnabled(), !c.listed.empty());
  }
}

// A click on a heading sorts by that column, a second click the other way;
// WhiteElo is sorted as numbers (900 before 1000), not as text.
TEST(GameBrowserDialog, ClickOnAHeadingSortsAndASecondClickReverses) {
  GameBrowserDialog dialog(browserDialogIndex());
  browserShow(dialog);
  // Game 4 changes its row in the sort below, from row 4 to row 2. A selection that stayed on its
  // row would end up on game 2.
  dialog.selectGame(4);
  browserClickHeading(dialog, GameColumn::WHITE_ELO);
  // Games 0 to 4 have the ratings 1000, 900, 2000, 1500 and 1200, so rising order is 1, 0, 4, 3,
  // 2. Compared as text, "900" would come last and the list would be 0, 4, 3, 2, 1.
  EXPECT_EQ(browserListedGames(dialog), (std::vector<std::uint32_t>{1, 0, 4, 3, 2}));
  EXPECT_EQ(browserCell(dialog, 0, GameColumn::WHITE_ELO), QStringLiteral("900"));
  EXPECT_EQ(dialog.selectedGame(), std::optional<std::uint32_t>(4)) << "the selection follows its game";
  browserClickHeading(dialog, GameColumn::WHITE_ELO);
  EXPECT_EQ(browserListedGames(dialog), (std::vector<std::uint32_t>{2, 3, 4, 0, 1}));
  // The flag is true for the order just checked, highest rating first.
  EXPECT_EQ(dialog.model()->order(), (GameOrder{GameColumn::WHITE_ELO, true}));
  // The falling order of the last column must not carry over. Øvre has to sort as if written with
  // O: by character code Ø comes after Z, which would put game 1 behind Zukertort.
  browserClickHeading(dialog, GameColumn::WHITE_PLAYER);
  // A new column sorts up first: "<b>...", Damaged, Morphy, Øvre, Zukertort.
  EXPECT_EQ(browserListedGames(dialog), (std::vector<std::uint32_t>{2, 3, 4, 1, 0}));
  // The number column is the way back to file order, here from a list sorted by name.
  browserClickHeading(dialog, GameColumn::NUMBER);
  EXPECT_EQ(browserListedGames(dialog), (std::vector<std::uint32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(dialog.selectedGame(), std::optional<std::uint32_t>(4));
}

// The hands stay on the keys: Up and Down in the filter box move the table's selection.
TEST(GameBrowserDialog, UpAndDownInTheFilterBoxMoveTheSelection) {
  GameBrowserDialog dialog(browserDialogIndex());
  browserShow(dialog);
  QLineEdit* filter = dialog.filterBox();
  // Leaves a gap in the list, so the steps below show that the keys move by listed rows and not by
  // game numbers.
  QTest::keyClicks(filter, "o"); // all but the fourth game
  ASSERT_EQ(browserListedGames(dialog), (std::vector<std::uint32_t>{0, 1, 2, 4}));
  struct Step {
    Qt::Key key;
    std::uint32_t selected;
  };
  // The steps run in turn from game 0. Down goes from 2 to 4 because game 3 isn't listed, a
  // further Down on the last row stays at 4, and Up returns to 2.
  const Step steps[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Down, 4}, {Qt::Key_Down, 4}, {Qt::Key_Up, 2}};
  for (const Step& step : steps) {
    // The key goes to the filter box and never to the table, so the box has to pass it on.
    QTest::keyClick(filter, step.key);
    EXPECT_EQ(dialog.selectedGame(), std::optional<std::uint32_t>(step.selected));
  }
  EXPECT_EQ(filter->text(), QStringLiteral("o")) << "the keys move the list, not the text";
}

// While the file is read, batches fill the list: at once in file order (the
// filter applied to the new games too), and at the end in the chosen order.
TEST(GameBrowserDialog, FillsFromBatchesWhileReadingWithProgressAndStop) {
  // The scan is recorded once with its progress, then replayed by hand into a fresh dialog for
  // each case. What has arrived at each check therefore doesn't depend on timing.
  std::vector<std::pair<GameIndexBatch, IndexProgress>> batches;
  // No waiting between batches and at most two games in each, so that the five games are spread
  // over several batches and some are still to come after the first.
  IndexBatching small;
  small.firstBatch = small.laterBatches = std::chrono::milliseconds(0);
  small.maxBatchGames = 2;
  ASSERT_TRUE(ScanGameIndex(
      BROWSER_DIALOG_PGN, nullptr,
      [&](GameIndexBatch&& batch, const IndexProgress& progress) { batches.emplace_back(std::move(batch), progress); },
      small));
  // The batches up to the first with games, and those after.
  std::size_t firstGames = 0;
  while (firstGames < batches.size() && batches[firstGames].first.games.empty()) ++firstGames;
  // Batches without games may come first, and the loop above skips them. If none had games it
  // stops at the end of the vector, where the accesses below would be out of range.
  ASSERT_LT(firstGames, batches.size());
  // With at most three games in this batch, the fourth one arrives later. The "filtered" case
  // depends on it: its filter must be typed before ANDERSSEN has been read.
  ASSERT_LE(batches[firstGames].first.games.size(), std::size_t(BROWSER_DAMAGED_GAME)) << "the rest come later";

  struct Case {
    const char* name;
    // Runs between the first batch with games and the rest, so the later games meet a filter or an
    // order that is already set.
    std::function<void(GameBrowserDialog&)> afterFirstBatch;
    std::vector<std::uint32_t> listed; // once the reading ended
    const char* count;
  };
  const Case cases[] = {
      {"file order", [](GameBrowserDialog&) {}, {0, 1, 2, 3, 4}, "5 games"},
      // ANDERSSEN of the fourth game is a text read after the filter was typed.
      {"filtered",
       [](GameBrowserDialog& dialog) { QTest::keyClicks(dialog.filterBox(), "anderssen"); },
       {0, 3},
       "2 of 5 games"},
      {"sorted",
       [](GameBrowserDialog& dialog) { browserClickHeading(dialog, GameColumn::WHITE_ELO); },
       {1, 0, 4, 3, 2},
       "5 games"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts empty and is filled by append alone, so each case needs its own index.
    GameBrowserDialog dialog(std::make_shared<GameIndex>());
    // Shown for real, as isVisible() below would otherwise be false whatever the dialog did, and
    // the "sorted" case needs a heading it can click.
    browserShow(dialog);
    QSignalSpy stops(&dialog, &GameBrowserDialog::stopRequested);
    dialog.setReading(true);
    EXPECT_TRUE(dialog.reading());
    EXPECT_TRUE(dialog.progressBar()->isVisible());
    EXPECT_TRUE(dialog.stopButton()->isVisible());
    // A reading in progress is no reason to allow OK: as long as no game has arrived there is
    // nothing to choose.
    EXPECT_FALSE(dialog.selectedGame());
    EXPECT_FALSE(dialog.buttons()->button(QDialogButtonBox::Ok)->isEnabled());

    for (std::size_t i = 0; i <= firstGames; ++i) {
      // append takes its batch by move, so it gets a copy. The recorded batch is still needed for
      // the row count below and for the next cases.
      auto batch = batches[i];
      dialog.append(std::move(batch.first), batch.second);
      // The batches before firstGames are empty, so the total number of rows equals the size of
      // the batch just added.
      EXPECT_EQ(dialog.model()->rowCount(), int(batches[i].first.games.size()));
    }
    EXPECT_EQ(dialog.selectedGame(), std::optional<std::uint32_t>(0)) << "the first game read is selected";
    EXPECT_TRUE(dialog.buttons()->button(QDialogButtonBox::Ok)->isEnabled());
    c.afterFirstBatch(dialog);
    for (std::size_t i = firstGames + 1; i < batches.size(); ++i) {
      auto batch = batches[i];
      dialog.append(std::move(batch.first), batch.second);
    }
    // Checked before readingEnded, which hides the bar.
    EXPECT_EQ(dialog.progressBar()->value(), dialog.progressBar()->maximum()) << "the whole file was read";
    // The click is only announced, by one stopRequested signal. The test plays the reader's part
    // and ends the reading itself below.
    dialog.stopButton()->click();
    EXPECT_EQ(stops.count(), 1);

    // The list is compared only after this call, since the chosen order is promised for the end of
    // the reading and not for the batches before it.
    dialog.readingEnded("");
    EXPECT_FALSE(dialog.reading());
    EXPECT_FALSE(dialog.progressBar()->isVisible());
    EXPECT_FALSE(dialog.stopButton()->isVisible());
    // The filter narrows the list, not the index: in the "filtered" case two games are listed but
    // all five are held.
    EXPECT_EQ(dialog.model()->gameIndex().size(), std::size_t(BROWSER_DIALOG_GAMES));
    EXPECT_EQ(browserListedGames(dialog), c.listed);
    EXPECT_EQ(dialog.countLabel()->text().toStdString(), c.count);
    // The selection made at the first batch lasts through the later ones. In the "sorted" case
    // game 0 is by then in the second row.
    EXPECT_EQ(dialog.selectedGame(), std::optional<std::uint32_t>(0));
  }
}

TEST(GameBrowserDialog, AReadingThatFailedSaysWhyBesideTheCount) {
  GameBrowserDialog dialog(std::make_shared<GameIndex>());
  dialog.setReading(true);
  dialog.readingEnded("Can't open file \"x.pgn\".");
  EXPECT_FALSE(dialog.reading());
  EXPECT_TRUE(dialog.progressBar()->isHidden());
  // The message follows the count after a space, and the count stays even when nothing was read.
  EXPECT_EQ(dialog.countLabel()->text(), QStringLiteral("0 games Can't open file \"x.pgn\"."));
  EXPECT_FALSE(dialog.selectedGame());
}

// What the person does in the open browser, and the game browseGameText returns.
struct BrowserChoiceCase {
  // Also becomes the test's name through the function at the end of the suite below, so it must be
  // unique and consist of letters, digits or underscores.
  const char* name;
  // Called while the browser is open. It has to end with something that closes it, such as OK,
  // Return, Escape or reject().
  std::function<void(GameBrowserDialog&)> act;
  int chosen; // the game's place (from 1), 0 for none
};

// GoogleTest finds this by the type's namespace and prints the case's name in its reports; without
// it a case would appear as raw bytes.
void PrintTo(const BrowserChoiceCase& c, std::ostream* out) { *out << c.name; }

class GameBrowserDialogChoice : public ::testing::TestWithParam<BrowserChoiceCase> {};

// The answer is set up first because browseGameText opens the browser itself and returns only with
// the result. The act runs in between, on the open dialog.
TEST_P(GameBrowserDialogChoice, TheChosenGameOrNone) {
  test::ModalAnswerer answers;
  bool acted = false;
  answers.then([&](QDialog& dialog) {
    auto* browser = qobject_cast<GameBrowserDialog*>(&dialog);
    // A failure here leaves only the lambda, not the test. acted then stays false, and the check
    // after browseGameText stops the test.
    ASSERT_NE(browser, nullptr);
    acted = true;
    GetParam().act(*browser);
  });
  // The setup keeps a plain pointer to the poster, so the poster is declared first and outlives
  // the call.
  QtTaskPoster poster;
  GameBrowserSetup setup;
  setup.poster = &poster;
  const ChosenGame chosen = browseGameText(BROWSER_DIALOG_PGN, setup);
  ASSERT_TRUE(acted);
  EXPECT_TRUE(answers.unexpected.empty()) << "the browser stayed open";
  EXPECT_FALSE(poster.isHeld());
  if (GetParam().chosen == 0) {
    // An offset of -1 is what marks "no game"; the other fields aren't looked at in that case.
    EXPECT_EQ(chosen.offset, -1);
    return;
  }
  // The expected offset comes from a separate index of the same text. Places count from 1 and the
  // index from 0, so for chosen = 3 the offset is that of index[2].
  const GameIndex index = IndexGames(BROWSER_DIALOG_PGN);
  EXPECT_EQ(chosen.number, GetParam().chosen);
  EXPECT_EQ(chosen.offset, std::streamoff(index[std::size_t(GetParam().chosen - 1)].offset));
  // The count is that of the whole file, even when a filter left a single game in the list.
  EXPECT_EQ(chosen.count, BROWSER_DIALOG_GAMES);
}

// click() does nothing on a disabled button, so with no game listed this leaves the browser open.
void browserClickOk(GameBrowserDialog& dialog) { dialog.buttons()->button(QDialogButtonBox::Ok)->click(); }

// Sends the click to the viewport, the widget that browserRowCentre measures in. The row is the
// listed one, so after a sort it may hold any game.
void browserClickRow(GameBrowserDialog& dialog, int row) {
  QTest::mouseClick(dialog.table()->viewport(), Qt::LeftButton, {}, browserRowCentre(dialog, row));
}

INSTANTIATE_TEST_SUITE_P(
    GameBrowserDialog, GameBrowserDialogChoice,
    ::testing::Values(BrowserChoiceCase{"OkTakesTheFirst", browserClickOk, 1},
                      BrowserChoiceCase{"OkTakesTheClickedRow",
                                        [](GameBrowserDialog& dialog) {
                                          // Row 2 of the unsorted list is the third game, hence 3.
                                          browserClickRow(dialog, 2);
                                          browserClickOk(dialog);
                                        },
                                        3},
                      BrowserChoiceCase{"ArrowKeyThenReturnInTheTable",
                                        [](GameBrowserDialog& dialog) {
                                          // The browser opens with the first row selected, so one
                                          // Down reaches the second game.
                                          QTest::keyClick(dialog.table(), Qt::Key_Down);
                                          QTest::keyClick(dialog.table(), Qt::Key_Return);
                                        },
                                        2},
                      BrowserChoiceCase{"FilterTypedThenReturn",
                                        [](GameBrowserDialog& dialog) {
                                          // Only the last game is left and gets selected. The
                                          // result is its place in the file, 5, not its place in
                                          // the filtered list, 1.
                                          QTest::keyClicks(dialog.filterBox(), "morphy");
                                          QTest::keyClick(dialog.filterBox(), Qt::Key_Return);
                                        },
                                        5},
                      BrowserChoiceCase{"DoubleClickChoosesAndCloses",
                                        [](GameBrowserDialog& dialog) {
                                          // A real double click is a click, then a press that Qt turns into the double
                                          // click.
                                          const QPoint row = browserRowCentre(dialog, 1);
                                          QTest::mouseClick(dialog.table()->viewport(), Qt::LeftButton, {}, row);
                                          QTest::mouseDClick(dialog.table()->viewport(), Qt::LeftButton, {}, row);
                                        },
                                        2},
                      BrowserChoiceCase{"ChoiceInASortedList",
                                        [](GameBrowserDialog& dialog) {
                                          // The lowest rating, 900, moves to the top. Row 0 is
                                          // then the second game of the file, so the choice must
                                          // give 2 and not 1.
                                          browserClickHeading(dialog, GameColumn::WHITE_ELO);
                                          browserClickRow(dialog, 0);
                                          browserClickOk(dialog);
                                        },
                                        2},
                      BrowserChoiceCase{"CancelGivesNone",
                                        [](GameBrowserDialog& dialog) {
                                          // Selects a game first, to show that Cancel returns none
                                          // even with a row chosen.
                                          browserClickRow(dialog, 2);
                                          dialog.buttons()->button(QDialogButtonBox::Cancel)->click();
                                        },
                                        0},
                      BrowserChoiceCase{"EscapeGivesNone",
                                        [](GameBrowserDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }, 0},
                      BrowserChoiceCase{"OkWithNothingListedStaysOpenUntilCancel",
                                        [](GameBrowserDialog& dialog) {
                                          // Empties the list and with it the selection, so neither
                                          // Return nor OK has a game to give.
                                          QTest::keyClicks(dialog.filterBox(), "nobody");
                                          QTest::keyClick(dialog.filterBox(), Qt::Key_Return);
                                          browserClickOk(dialog);
                                          // EXPECT rather than ASSERT: the lambda has to go on to
                                          // reject() even if this check fails.
                                          EXPECT_TRUE(dialog.isVisible());
                                          // Closes the browser so that browseGameText can return,
                                          // with no game chosen.
                                          dialog.reject();
                                        },
                                        0}),
    [](const ::testing::TestParamInfo<BrowserChoiceCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarn
