/*
 * Checks a dialog that lists game descriptions and gives back the index of the chosen one, or -1
 * for none. Some tests build the dialog directly and look at its list. The parameterised test
 * calls chooseGame, which blocks until the dialog closes, so the user's action is queued
 * beforehand and a watchdog closes a dialog left open. The task poster handed to that call must no
 * longer be held when it returns.
 */
#include "ui/SelectGameDialog.h"

#include "ui/QtTaskPoster.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace tarn {
namespace {

using namespace std::chrono_literals;

// How long a modal dialog may stay open before the test gives up and closes it.
constexpr auto GIVE_UP_AFTER = 5s;

// Not in alphabetical order, so a list that sorted its rows would fail the order test.
const std::vector<std::string> GAMES = {"Zukertort - Anderssen, Breslau 1865", "Alekhine - Capablanca, 1927",
                                        "Morphy - Duke Karl, Paris 1858"};

// The point is in the coordinates of the list's viewport, so clicks must be sent to the viewport
// and not to the list. The row must exist.
QPoint centreOfRow(const SelectGameDialog& dialog, int row) {
  return dialog.list()->visualItemRect(dialog.list()->item(row)).center();
}

TEST(SelectGameDialog, ListsTheGamesInFileOrderWithTheFirstSelected) {
  SelectGameDialog dialog(GAMES);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Game"));
  ASSERT_EQ(dialog.list()->count(), 3);
  for (int row = 0; row < 3; ++row) EXPECT_EQ(dialog.list()->item(row)->text().toStdString(), GAMES[std::size_t(row)]);
  EXPECT_EQ(dialog.selectedIndex(), 0);
  EXPECT_TRUE(dialog.list()->item(0)->isSelected());
}

// Descriptions come from game files: shown as they are, whatever the bytes.
TEST(SelectGameDialog, ShowsDescriptionsAsPlainText) {
  // C3 A9 is a complete two-byte UTF-8 character. FF and FE never occur in UTF-8, and the C3 at
  // the end lacks its second byte, so that text must show replacement characters and still keep
  // its readable start.
  const std::vector<std::string> odd = {"<b>Bold</b> &amp; co", "Caf\xC3\xA9 game", "Broken \xFF\xFE bytes \xC3"};
  SelectGameDialog dialog(odd);
  ASSERT_EQ(dialog.list()->count(), 3);
  EXPECT_EQ(dialog.list()->item(0)->text(), QStringLiteral("<b>Bold</b> &amp; co"));
  EXPECT_EQ(dialog.list()->item(1)->text(), QString::fromUtf8("Caf\xC3\xA9 game"));
  EXPECT_TRUE(dialog.list()->item(2)->text().startsWith(QStringLiteral("Broken ")));
  EXPECT_TRUE(dialog.list()->item(2)->text().contains(QChar::ReplacementCharacter));
}

TEST(SelectGameDialog, ScrollsSidewaysAtLeastTheMinimumExtent) {
  const std::string longDescription(300, 'x');
  SelectGameDialog dialog({"short", longDescription});
  // Much narrower than the long description, so the list has to scroll sideways.
  dialog.resize(200, 200);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QListWidget* list = dialog.list();
  // The scroll bar's maximum is the part that does not fit, so adding the visible width gives the
  // whole width that can be scrolled through.
  const int extent = list->horizontalScrollBar()->maximum() + list->viewport()->width();
  EXPECT_GE(extent, 400);
  EXPECT_GE(extent, list->fontMetrics().horizontalAdvance(QString::fromStdString(longDescription)));
}

// Without rows there is nothing to select, and the index is the same -1 that a cancelled choice
// gives.
TEST(SelectGameDialog, NoGamesSelectsNothing) {
  SelectGameDialog dialog({});
  EXPECT_EQ(dialog.selectedIndex(), -1);
}

// What the user does in the open dialog, and the index chooseGame returns.
struct ChoiceCase {
  const char* name;
  // Runs inside the dialog's own event loop and has to close the dialog, or the watchdog does.
  std::function<void(SelectGameDialog&)> act;
  int expected;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

class SelectGameDialogChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(SelectGameDialogChoice, ChooseGameReturnsTheChoice) {
  bool acted = false;
  bool watchdogFired = false;
  // Queued before chooseGame is called, because that call does not return while the dialog is
  // open. The timer fires once the dialog's event loop runs.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<SelectGameDialog*>(QApplication::activeModalWidget());
    // A failure here leaves only the lambda. The dialog then stays open until the watchdog closes
    // it, and the check of acted ends the test.
    ASSERT_NE(dialog, nullptr);
    acted = true;
    GetParam().act(*dialog);
  });
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    watchdogFired = true;
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  watchdog.start(GIVE_UP_AFTER);

  QtTaskPoster poster;
  const int chosen = chooseGame(nullptr, GAMES, &poster);
  // These two checks come before the result, which means nothing if the action never ran or the
  // watchdog closed the dialog.
  ASSERT_TRUE(acted);
  ASSERT_FALSE(watchdogFired) << "the dialog stayed open";
  EXPECT_EQ(chosen, GetParam().expected);
  // Holds for the accepted and the cancelled cases alike: a hold still in place would keep later
  // tasks from running.
  EXPECT_FALSE(poster.isHeld());
}

void clickOk(SelectGameDialog& dialog) { dialog.buttons()->button(QDialogButtonBox::Ok)->click(); }

INSTANTIATE_TEST_SUITE_P(
    SelectGameDialog, SelectGameDialogChoice,
    ::testing::Values(
        ChoiceCase{"OkTakesTheFirst", clickOk, 0},
        ChoiceCase{"OkTakesTheMovedSelection",
                   [](SelectGameDialog& dialog) {
                     QTest::mouseClick(dialog.list()->viewport(), Qt::LeftButton, {}, centreOfRow(dialog, 2));
                     clickOk(dialog);
                   },
                   2},
        ChoiceCase{"ArrowKeyThenEnter",
                   [](SelectGameDialog& dialog) {
                     // The first row is selected at the start, so one step down gives index 1.
                     QTest::keyClick(dialog.list(), Qt::Key_Down);
                     QTest::keyClick(dialog.list(), Qt::Key_Return);
                   },
                   1},
        ChoiceCase{"DoubleClickChoosesAndCloses",
                   [](SelectGameDialog& dialog) {
                     // A real double click is a click, then a press that Qt turns into the double click.
                     const QPoint row = centreOfRow(dialog, 1);
                     QTest::mouseClick(dialog.list()->viewport(), Qt::LeftButton, {}, row);
                     QTest::mouseDClick(dialog.list()->viewport(), Qt::LeftButton, {}, row);
                   },
                   1},
        ChoiceCase{"CancelGivesNone",
                   [](SelectGameDialog& dialog) {
                     // Moves the selection first, so that -1 shows the cancelled choice is dropped
                     // and not merely never made.
                     QTest::mouseClick(dialog.list()->viewport(), Qt::LeftButton, {}, centreOfRow(dialog, 2));
                     dialog.buttons()->button(QDialogButtonBox::Cancel)->click();
                   },
                   -1},
        ChoiceCase{"EscapeGivesNone", [](SelectGameDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }, -1}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarn
