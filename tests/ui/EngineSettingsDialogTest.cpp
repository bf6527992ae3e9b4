/*
 * Checks that the engine settings dialog shows the values of a settings record and gives them back
 * only after an accepted OK. The tests build the dialog from a record, work its controls by their
 * visible text, press OK or Cancel, and then call apply(), which is the step that writes to the
 * record. After Cancel or a refused table size, apply() must leave the record as it was, which is
 * checked by comparing it whole as text. A refused size opens a message box inside the OK click,
 * so its answer has to be queued before the click.
 */
#include "ui/EngineSettingsDialog.h"

#include "ModalAnswerer.h"

#include "board/Types.h"
#include "ui/DialogTestSupport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>

namespace tarn {
namespace {

using test::childWithText;
using test::iniText;

// Finds the button by its exact text; childWithText gives nullptr for any other label, so the
// label "OK" is part of what these tests need.
void pressOk(EngineSettingsDialog& dialog) { childWithText<QPushButton>(dialog, "OK")->click(); }

TEST(EngineSettingsDialog, OpensWithTheRecordsValues) {
  // A default record, so the checks below also fix the defaults: all three flags on and a table
  // size of 3001.
  const IniSettings settings;
  EngineSettingsDialog dialog(settings);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Chess engine settings"));
  const auto groups = dialog.findChildren<QGroupBox*>();
  ASSERT_EQ(groups.size(), 1);
  EXPECT_EQ(groups.front()->title(), QStringLiteral("Tarn"));
  for (const char* text : {"Makes opening book moves", "Thinks on player time", "Can resign"}) {
    // Searches inside the group only, so a box placed elsewhere in the dialog would not be found.
    QCheckBox* box = childWithText<QCheckBox>(*groups.front(), text);
    ASSERT_NE(box, nullptr) << text;
    EXPECT_TRUE(box->isChecked()) << text;
  }
  EXPECT_NE(childWithText<QLabel>(*groups.front(), "Transposition table size:"), nullptr);
  EXPECT_EQ(dialog.tableSizeEdit()->text(), QStringLiteral("3001"));
  EXPECT_NE(childWithText<QPushButton>(dialog, "Cancel"), nullptr);
}

// Each check box, and only it, reaches its field on OK, in both directions.
struct FlagCase {
  const char* text;
  // A pointer to a member, so that one test body can tell for each field whether it is the one its
  // box should change.
  std::int32_t IniSettings::*field;
};

void PrintTo(const FlagCase& c, std::ostream* out) { *out << c.text; }

class EngineSettingsFlag : public ::testing::TestWithParam<FlagCase> {};

TEST_P(EngineSettingsFlag, TogglingOneBoxChangesOnlyItsField) {
  // All the flags start equal, first off and then on. After one click exactly one may differ, so a
  // box tied to the wrong field shows up.
  for (const std::int32_t startValue : {0, 1}) {
    IniSettings settings;
    settings.deepThinking = startValue;
    settings.canResign = startValue;
    for (PlayerSettings& player : settings.players) player.playsOpeningBook = startValue;
    EngineSettingsDialog dialog(settings);
    dialog.show();
    QCheckBox* box = childWithText<QCheckBox>(dialog, GetParam().text);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->isChecked(), startValue != 0);
    box->click();
    pressOk(dialog);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    dialog.apply(settings);
    // Gives the value a field should have: flipped if the clicked box owns it, otherwise
    // unchanged. For "Can resign" from 0, canResign becomes 1 and deepThinking stays 0. A null
    // field matches neither.
    const auto expected = [&](std::int32_t IniSettings::*field) {
      return field == GetParam().field ? 1 - startValue : startValue;
    };
    EXPECT_EQ(settings.deepThinking, expected(&IniSettings::deepThinking)) << "start " << startValue;
    EXPECT_EQ(settings.canResign, expected(&IniSettings::canResign)) << "start " << startValue;
    // With a null field the book box was the one clicked, so the flag of both players is flipped;
    // otherwise it keeps the start value.
    const std::int32_t book = GetParam().field ? startValue : 1 - startValue;
    EXPECT_EQ(settings.players[WHITE].playsOpeningBook, book) << "start " << startValue;
    EXPECT_EQ(settings.players[BLACK].playsOpeningBook, book) << "start " << startValue;
    EXPECT_EQ(settings.hashTableSize, IniSettings().hashTableSize);
  }
}

// The book box has no field of its own: a null field stands for it.
INSTANTIATE_TEST_SUITE_P(EngineSettingsDialog, EngineSettingsFlag,
                         ::testing::Values(FlagCase{"Makes opening book moves", nullptr},
                                           FlagCase{"Thinks on player time", &IniSettings::deepThinking},
                                           FlagCase{"Can resign", &IniSettings::canResign}));

// The box shows White's book flag, and OK gives that flag to both players.
TEST(EngineSettingsDialog, BookFlagFollowsWhiteAndGoesToBothPlayers) {
  // The players start with opposite flags. With White 0 and Black 1 the box is clear, and OK
  // without touching it still turns Black's flag to 0.
  for (const std::int32_t whiteBook : {0, 1}) {
    IniSettings settings;
    settings.players[WHITE].playsOpeningBook = whiteBook;
    settings.players[BLACK].playsOpeningBook = 1 - whiteBook;
    EngineSettingsDialog dialog(settings);
    dialog.show();
    EXPECT_EQ(childWithText<QCheckBox>(dialog, "Makes opening book moves")->isChecked(), whiteBook != 0);
    pressOk(dialog);
    dialog.apply(settings);
    EXPECT_EQ(settings.players[WHITE].playsOpeningBook, whiteBook);
    EXPECT_EQ(settings.players[BLACK].playsOpeningBook, whiteBook);
  }
}

struct SizeCase {
  const char* text;
  bool accepted;
  // Not read for a refused text, so those cases just give 0.
  std::int32_t expectedSize; // when accepted
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class EngineSettingsTableSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(EngineSettingsTableSize, OkAcceptsOnlyWholeNumbersInRange) {
  const SizeCase& c = GetParam();
  IniSettings settings;
  const std::string before = iniText(settings);
  EngineSettingsDialog dialog(settings);
  dialog.show();
  // A second change beside the size. An accepted OK must carry it over, and a refused one must
  // hold it back too, so nothing is applied by halves.
  childWithText<QCheckBox>(dialog, "Can resign")->click();
  dialog.tableSizeEdit()->setText(QString::fromUtf8(c.text));

  test::ModalAnswerer answerer;
  std::string messageTitle;
  // An answer is queued only where a message is due. A box that opens in an accepted case is then
  // caught by the check on unexpected dialogs.
  if (!c.accepted) {
    answerer.then([&](QDialog& box) {
      messageTitle = box.windowTitle().toStdString();
      // This handler stands in for thenPress because the title is wanted too, so it has to store
      // the message text itself.
      answerer.texts.push_back(qobject_cast<QMessageBox*>(&box) ? qobject_cast<QMessageBox*>(&box)->text().toStdString()
                                                                : "not a message box");
      box.accept();
    });
  }
  // click() does not move the focus, so it is put on the button first. Only then does finding it
  // in the size field later prove that the refusal moved it there.
  childWithText<QPushButton>(dialog, "OK")->setFocus();
  pressOk(dialog);
  EXPECT_TRUE(answerer.unexpected.empty());
  // Called in both cases on purpose: after a refusal it must change nothing.
  dialog.apply(settings);

  if (c.accepted) {
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(answerer.texts.empty());
    EXPECT_EQ(settings.hashTableSize, c.expectedSize);
    EXPECT_EQ(settings.canResign, 0);
  } else {
    // An answer still pending would mean that the message box never opened.
    EXPECT_FALSE(answerer.pending()) << "no message";
    ASSERT_EQ(answerer.texts.size(), 1u);
    EXPECT_EQ(answerer.texts[0], "Please enter an integer between 0 and 1000000.");
    EXPECT_EQ(messageTitle, "Tarn");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.focusWidget(), dialog.tableSizeEdit());
    EXPECT_EQ(iniText(settings), before);
  }
}

// Both ends of the range are accepted and the numbers just outside, -1 and 1000001, are refused.
// Spaces around a number are allowed. 99999999999 does not fit in 32 bits and must be refused, not
// cut down to a smaller number.
INSTANTIATE_TEST_SUITE_P(EngineSettingsDialog, EngineSettingsTableSize,
                         ::testing::Values(SizeCase{"0", true, 0}, SizeCase{"1000000", true, 1000000},
                                           SizeCase{"4000", true, 4000}, SizeCase{" 250 ", true, 250},
                                           SizeCase{"1000001", false, 0}, SizeCase{"-1", false, 0},
                                           SizeCase{"99999999999", false, 0}, SizeCase{"abc", false, 0},
                                           SizeCase{"12x", false, 0}, SizeCase{"", false, 0},
                                           SizeCase{"1.5", false, 0}));

// A size fixed after the message is taken on the next OK.
TEST(EngineSettingsDialog, CorrectedSizeIsAcceptedAfterTheMessage) {
  IniSettings settings;
  EngineSettingsDialog dialog(settings);
  dialog.show();
  dialog.tableSizeEdit()->setText(QStringLiteral("2000000"));
  test::ModalAnswerer answerer;
  // Queued before OK is pressed, since the box opens during that click.
  answerer.thenPress(QMessageBox::Ok);
  pressOk(dialog);
  ASSERT_EQ(answerer.texts.size(), 1u);
  ASSERT_TRUE(dialog.isVisible());

  // The same dialog is used again, so an earlier refusal must leave nothing behind that blocks a
  // good size.
  dialog.tableSizeEdit()->setText(QStringLiteral("500"));
  pressOk(dialog);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  dialog.apply(settings);
  EXPECT_EQ(settings.hashTableSize, 500);
  EXPECT_TRUE(answerer.unexpected.empty());
}

TEST(EngineSettingsDialog, CancelKeepsTheRecord) {
  IniSettings settings;
  const std::string before = iniText(settings);
  EngineSettingsDialog dialog(settings);
  dialog.show();
  // Every box is flipped, and 77 is a size OK would accept, so Cancel is the only reason for the
  // record to stay the same.
  for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) box->click();
  dialog.tableSizeEdit()->setText(QStringLiteral("77"));
  childWithText<QPushButton>(dialog, "Cancel")->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  dialog.apply(settings);
  EXPECT_EQ(iniText(settings), before);
}

} // namespace
} // namespace tarn
