/*
 * Drives a dialog whose two columns edit the records of White and Black. The tests click and fill
 * the widgets of a column, leave by OK or another way, and compare the dialog's players with
 * records built by the helpers. The records change on OK alone, and a column writes just the
 * fields that apply to the player it shows. Columns are places on the screen, not colours:
 * switching sides makes the left one edit Black. Where a message box or the modal dialog itself
 * blocks the test, the answer is queued before the call that opens it.
 */
#include "ui/SelectPlayersDialog.h"

#include "board/Types.h"
#include "settings/IniSettings.h"
#include "ui/ModalAnswerer.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tarn {
namespace {

// The left column starts out as White's, but the colour it edits changes when the sides are
// switched.
constexpr int LEFT = SelectPlayersDialog::LEFT_COLUMN;
constexpr int RIGHT = SelectPlayersDialog::RIGHT_COLUMN;

// Every field, so that a comparison shows what differs.
std::string describe(const PlayerSettings& player) {
  // Each value stands beside its field's name, so a failed comparison points to the field. The
  // quotes make spaces at the ends of a name visible.
  return "whoPlays=" + std::to_string(player.whoPlays) + " timeLimit=" + std::to_string(player.timeLimit) +
         " plyLimit=" + std::to_string(player.plyLimit) + " searchMode=" + std::to_string(player.searchMode) +
         " book=" + std::to_string(player.playsOpeningBook) + " style=" + std::to_string(player.openingStyle) +
         " name='" + player.name + "'";
}

// Both colours are compared even when the first differs. The context tells which case of a table
// failed.
void expectSamePlayers(const Players& actual, const Players& expected, const std::string& context = {}) {
  EXPECT_EQ(describe(actual[WHITE]), describe(expected[WHITE])) << "White " << context;
  EXPECT_EQ(describe(actual[BLACK]), describe(expected[BLACK])) << "Black " << context;
}

// The time limit is in hundredths of a second, so 500 is shown as 5 seconds; the ply limit is a
// plain count.
PlayerSettings engine(std::int32_t searchMode, std::int32_t timeLimit, std::int32_t plyLimit) {
  PlayerSettings player;
  player.whoPlays = PlayerSettings::ENGINE;
  player.searchMode = searchMode;
  player.timeLimit = timeLimit;
  player.plyLimit = plyLimit;
  // The caption is worked out from the record, so it is taken after the fields are filled in.
  player.name = playerCaption(player, false);
  return player;
}

PlayerSettings person(const std::string& name, std::int32_t searchMode = PlayerSettings::FIXED_TIME) {
  PlayerSettings player;
  player.whoPlays = PlayerSettings::PERSON;
  player.searchMode = searchMode;
  player.name = name;
  return player;
}

// Records whose fields all differ from the defaults and from each other.
Players distinctPlayers() {
  Players players;
  players[WHITE] = person("Ann");
  // A person's column shows no limit, yet these values must survive OK. They differ from the
  // engine's 700 and 8 below, so a mix-up of the two records would show.
  players[WHITE].timeLimit = 1200;
  players[WHITE].plyLimit = 3;
  players[WHITE].openingStyle = 2;
  players[BLACK] = engine(PlayerSettings::FIXED_DEPTH, 700, 8);
  players[BLACK].playsOpeningBook = 0;
  // Deliberately not the caption of this record, so that a test can see the name being worked out
  // anew on OK.
  players[BLACK].name = "a name left from an older version";
  return players;
}

// The computer's timing: its modes and limit, and no person's "No clock".
bool computerTimingShown(const PlayerColumn& column) {
  // A widget counts as visible only while its window is shown, so the dialog must be shown before
  // this is asked and not yet closed.
  return column.timing->isVisible() && column.fixedTime->isVisible() && column.fixedPly->isVisible() &&
         column.limitLabel->isVisible() && column.limit->isVisible() && !column.noClock->isVisible();
}

// A person's timing: "No clock" or the clock, none of the computer's modes or limit.
bool personTimingShown(const PlayerColumn& column) {
  // "No clock" must be visible here and hidden for the computer, so the two checks can never both
  // hold for one column.
  return column.timing->isVisible() && column.noClock->isVisible() && column.clock->isVisible() &&
         !column.fixedTime->isVisible() && !column.fixedPly->isVisible() && !column.limitLabel->isVisible() &&
         !column.limit->isVisible();
}

TEST(SelectPlayersDialog, OpensOnTheDefaultsWithAPersonAsWhiteAndTheEngineAsBlack) {
  const Players defaults = defaultPlayers();
  SelectPlayersDialog dialog(defaults);
  // Needed before the checks of which controls are visible; in a dialog not shown they would all
  // count as hidden.
  dialog.show();
  dialog.grab().save(QStringLiteral("/tmp/select-players.png"));

  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select players"));
  EXPECT_FALSE(dialog.switched());
  const PlayerColumn& white = dialog.column(LEFT);
  EXPECT_EQ(white.box->title(), QStringLiteral("WHITE"));
  EXPECT_TRUE(white.human->isChecked());
  EXPECT_FALSE(white.computer->isChecked());
  EXPECT_EQ(white.name->text(), QString());
  EXPECT_TRUE(personTimingShown(white));

  const PlayerColumn& black = dialog.column(RIGHT);
  EXPECT_EQ(black.box->title(), QStringLiteral("BLACK"));
  EXPECT_TRUE(black.computer->isChecked());
  EXPECT_FALSE(black.human->isChecked());
  // The name shown is the caption worked out from the record, not the name stored in it.
  EXPECT_EQ(black.name->text().toStdString(), playerCaption(defaults[BLACK], false));
  EXPECT_TRUE(black.fixedTime->isChecked());
  EXPECT_FALSE(black.fixedPly->isChecked());
  EXPECT_EQ(black.limitLabel->text(), QStringLiteral("Seconds/move:"));
  EXPECT_EQ(black.limit->text(), QStringLiteral("5"));
  EXPECT_TRUE(computerTimingShown(black));

  EXPECT_EQ(dialog.switchSidesButton()->text(), QStringLiteral("Switch sides"));
  EXPECT_EQ(dialog.okButton()->text(), QStringLiteral("OK"));
  EXPECT_EQ(dialog.cancelButton()->text(), QStringLiteral("Cancel"));
}

// What a column shows for the record it edits, before anything is clicked.
TEST(SelectPlayersDialog, EachColumnOpensFromItsRecord) {
  const struct {
    const char* name;
    PlayerSettings white;
    // The mode matters for an engine alone. The checks below combine it with human, as a person
    // opens on "No clock" whatever mode is stored.
    bool human, fixedTime;
    // The limit as text: 799 hundredths give "7", cut and not rounded to 8. It is compared for a
    // person too, although the edit is hidden then.
    const char* limit;
    // Empty for an unknown mode: the limit is taken as plies, but the label names neither unit.
    const char* label;
  } cases[] = {
      {"engine by time, seconds cut toward zero", engine(PlayerSettings::FIXED_TIME, 799, 6), false, true, "7",
       "Seconds/move:"},
      {"engine by plies", engine(PlayerSettings::FIXED_DEPTH, 500, 9), false, false, "9", "Ply limit:"},
      {"engine in an unknown mode counts as plies", engine(1, 500, 9), false, false, "9", ""},
      {"a person's limit is 0", person("Ann", PlayerSettings::FIXED_DEPTH), true, false, "0", "Ply limit:"},
  };
  for (const auto& c : cases) {
    Players players = defaultPlayers();
    players[WHITE] = c.white;
    SelectPlayersDialog dialog(players);
    dialog.show();
    const PlayerColumn& column = dialog.column(LEFT);
    EXPECT_EQ(column.human->isChecked(), c.human) << c.name;
    EXPECT_EQ(column.computer->isChecked(), !c.human) << c.name;
    // A person opens without a clock; the computer in its mode.
    EXPECT_EQ(column.noClock->isChecked(), c.human) << c.name;
    EXPECT_EQ(column.fixedTime->isChecked(), !c.human && c.fixedTime) << c.name;
    EXPECT_EQ(column.fixedPly->isChecked(), !c.human && !c.fixedTime) << c.name;
    EXPECT_EQ(column.limit->text(), QString::fromLatin1(c.limit)) << c.name;
    EXPECT_EQ(column.name->text().toStdString(), playerCaption(c.white, false)) << c.name;
    EXPECT_TRUE(c.human ? personTimingShown(column) : computerTimingShown(column)) << c.name;
    if (!c.human) {
      EXPECT_EQ(column.limitLabel->text(), QString::fromLatin1(c.label)) << c.name;
    }
  }
}

// The clicks a table case can play; the clock has its own test further down.
enum class Click { Computer, Human, FixedTime, FixedPly };

// The button still belongs to the column's dialog and must not be used after that dialog is gone.
QRadioButton* radio(const PlayerColumn& column, Click click) {
  switch (click) {
  case Click::Computer: return column.computer;
  case Click::Human: return column.human;
  case Click::FixedTime: return column.fixedTime;
  case Click::FixedPly: return column.fixedPly;
  }
  // Not reached for the four named clicks; it gives the function a result for a value outside
  // them.
  return nullptr;
}

// The radios of a column, clicked in turn: names, limits, labels and what is shown.
TEST(SelectPlayersDialog, ClicksInAColumnUpdateItsControls) {
  const struct {
    const char* name;
    PlayerSettings white;
    // Played from first to last on one open dialog, so each click acts on what the ones before it
    // left.
    std::vector<Click> clicks;
    const char* expectedName; // null: the caption it opened with
    // Changing the mode renames the limit but does not convert it: 5 seconds become 5 plies. The
    // preset goes by the mode at opening, so a person opened by time gets 5 even after "Fixed ply"
    // was clicked, now under the label "Ply limit:".
    const char* limit;
    const char* label;
    // True when the computer's timing must be shown at the end, false for a person's.
    bool timing;
  } cases[] = {
      {"a person by time becomes the engine at 5 seconds",
       person("Ann"),
       {Click::Computer},
       "Tarn",
       "5",
       "Seconds/move:",
       true},
      {"a person by plies becomes the engine at 4 plies",
       person("Ann", PlayerSettings::FIXED_DEPTH),
       {Click::Computer},
       "Tarn",
       "4",
       "Ply limit:",
       true},
      {"an engine with no time gets 5 seconds",
       engine(PlayerSettings::FIXED_TIME, 0, 6),
       {Click::Computer},
       "Tarn",
       "5",
       "Seconds/move:",
       true},
      {"an engine with a limit keeps it",
       engine(PlayerSettings::FIXED_TIME, 700, 6),
       {Click::Human, Click::Computer},
       "Tarn",
       "7",
       "Seconds/move:",
       true},
      {"the preset follows the mode the column opened with",
       person("Ann"),
       {Click::Computer, Click::FixedPly, Click::Human, Click::Computer},
       "Tarn",
       "5",
       "Ply limit:",
       true},
      {"Human shows a person's timing",
       engine(PlayerSettings::FIXED_TIME, 500, 6),
       {Click::Human},
       "Player",
       "5",
       "Seconds/move:",
       false},
      {"the modes name the limit",
       engine(PlayerSettings::FIXED_TIME, 500, 6),
       {Click::FixedPly},
       nullptr,
       "5",
       "Ply limit:",
       true},
      {"and back",
       engine(PlayerSettings::FIXED_DEPTH, 500, 6),
       {Click::FixedTime},
       nullptr,
       "6",
       "Seconds/move:",
       true},
  };
  for (const auto& c : cases) {
    Players players = defaultPlayers();
    players[WHITE] = c.white;
    SelectPlayersDialog dialog(players);
    dialog.show();
    const PlayerColumn& column = dialog.column(LEFT);
    for (Click click : c.clicks) radio(column, click)->click();
    // Clicks on the modes leave the name alone, so a null stands for the caption of the record as
    // it was opened.
    const std::string expectedName = c.expectedName ? c.expectedName : playerCaption(c.white, false);
    EXPECT_EQ(column.name->text().toStdString(), expectedName) << c.name;
    EXPECT_EQ(column.limit->text(), QString::fromLatin1(c.limit)) << c.name;
    EXPECT_EQ(column.limitLabel->text(), QString::fromLatin1(c.label)) << c.name;
    EXPECT_TRUE(c.timing ? computerTimingShown(column) : personTimingShown(column)) << c.name;
    // The two are compared with each other, so this fails both when neither and when both are
    // checked.
    EXPECT_NE(column.human->isChecked(), column.computer->isChecked()) << c.name;
    // One mode is checked, and it is one the column shows.
    EXPECT_TRUE(column.modeButtons->checkedButton() && column.modeButtons->checkedButton()->isVisible()) << c.name;
    // The other column is left alone.
    EXPECT_TRUE(computerTimingShown(dialog.column(RIGHT))) << c.name;
  }
}

// White turned into the engine: what OK writes for each mode and limit.
TEST(SelectPlayersDialog, OkWritesTheEngineLimitOfAColumn) {
  const struct {
    Click mode;
    const char* limit;
    // The seconds typed are stored times 100: "5" gives 500 and "86400" gives 8640000. Spaces
    // around the number are dropped, so " 12 " gives 1200. The limit not in use keeps its default,
    // 500 for time or 6 for plies.
    std::int32_t timeLimit, plyLimit, searchMode;
  } cases[] = {
      {Click::FixedTime, "5", 500, 6, PlayerSettings::FIXED_TIME},
      {Click::FixedTime, "86400", 8640000, 6, PlayerSettings::FIXED_TIME},
      {Click::FixedTime, " 12 ", 1200, 6, PlayerSettings::FIXED_TIME},
      {Click::FixedTime, "0", 0, 6, PlayerSettings::FIXED_TIME},
      {Click::FixedPly, "40", 500, 40, PlayerSettings::FIXED_DEPTH},
      {Click::FixedPly, "0", 500, 0, PlayerSettings::FIXED_DEPTH},
  };
  for (const auto& c : cases) {
    const Players defaults = defaultPlayers();
    SelectPlayersDialog dialog(defaults);
    dialog.show();
    const PlayerColumn& white = dialog.column(LEFT);
    // White opens as a person, so the column is turned to the computer first. That click can put a
    // preset into the limit, so the text is set last or it could be overwritten.
    white.computer->click();
    radio(white, c.mode)->click();
    white.limit->setText(QString::fromLatin1(c.limit));
    dialog.okButton()->click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << c.limit;

    // Starts from White's default record and changes just what the column may write; any other
    // field that moved fails the comparison.
    PlayerSettings expected = defaults[WHITE];
    expected.whoPlays = PlayerSettings::ENGINE;
    expected.timeLimit = c.timeLimit;
    expected.plyLimit = c.plyLimit;
    expected.searchMode = c.searchMode;
    expected.name = playerCaption(expected, false);
    Players expectedPlayers = defaults;
    expectedPlayers[WHITE] = expected;
    // Black's column was not touched, but OK works out an engine's name again there as well.
    expectedPlayers[BLACK].name = playerCaption(defaults[BLACK], false);
    expectSamePlayers(dialog.players(), expectedPlayers, c.limit);
  }
}

TEST(SelectPlayersDialog, OkKeepsAPersonsNameAsTypedCutToTheLongestName) {
  // The longest name is counted in bytes, so this text is twice too long and half of its
  // characters fit. With a limit of 10, five of them would stay. The cut falls between characters,
  // never inside one.
  const QString accented(int(PlayerSettings::MAX_NAME), QChar(0xE9)); // two UTF-8 bytes each
  const struct {
    QString typed;
    // Spaces and markup are stored as typed, and an empty name stays empty instead of getting a
    // default.
    std::string stored;
  } cases[] = {
      {QStringLiteral("  Ann <b>O'Neil</b> & co  "), "  Ann <b>O'Neil</b> & co  "},
      {QString(), ""},
      {accented, accented.left(int(PlayerSettings::MAX_NAME / 2)).toStdString()},
  };
  for (const auto& c : cases) {
    SelectPlayersDialog dialog(defaultPlayers());
    dialog.show();
    const PlayerColumn& black = dialog.column(RIGHT);
    // Comes before the name is typed, because turning a column to a person puts a name of its own
    // into the edit.
    black.human->click();
    black.name->setText(c.typed);
    dialog.okButton()->click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.players()[BLACK].whoPlays, PlayerSettings::PERSON);
    EXPECT_EQ(dialog.players()[BLACK].name, c.stored);
    EXPECT_LE(dialog.players()[BLACK].name.size(), PlayerSettings::MAX_NAME);
  }
}

// A person's column writes only who plays and the name; an untouched engine column recomputes its name.
TEST(SelectPlayersDialog, OkWithUntouchedColumnsWritesOnlyWhatTheColumnsShow) {
  // White is a person with limits the column does not show, and Black an engine with an outdated
  // name: OK must keep the first and replace the second.
  const Players players = distinctPlayers();
  SelectPlayersDialog dialog(players);
  dialog.show();
  dialog.okButton()->click();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  Players expected = players;
  expected[BLACK].name = playerCaption(players[BLACK], false);
  expectSamePlayers(dialog.players(), expected);
}

// After a switch the left column, still showing White's old player, edits Black, and the other way round.
TEST(SelectPlayersDialog, SwitchingSidesExchangesThePlayersOnOk) {
  const Players players = distinctPlayers();
  SelectPlayersDialog dialog(players);
  dialog.show();
  // The titles change places and the controls stay where they are, so the left column now edits
  // Black and still shows Ann.
  dialog.switchSidesButton()->click();
  EXPECT_TRUE(dialog.switched());
  EXPECT_EQ(dialog.column(LEFT).box->title(), QStringLiteral("BLACK"));
  EXPECT_EQ(dialog.column(RIGHT).box->title(), QStringLiteral("WHITE"));
  EXPECT_EQ(dialog.sideOfColumn(LEFT), BLACK);
  EXPECT_EQ(dialog.column(LEFT).name->text(), QStringLiteral("Ann"));
  EXPECT_TRUE(dialog.column(LEFT).human->isChecked());
  EXPECT_TRUE(dialog.column(RIGHT).computer->isChecked());
  dialog.okButton()->click();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);

  // Who plays, the name and the limit in use move; the other fields stay with their colour.
  Players expected = players;
  // A person's column writes no mode and no limits, so Black keeps its fixed depth, 700 and 8 even
  // though a person plays it now.
  expected[BLACK].whoPlays = PlayerSettings::PERSON;
  expected[BLACK].name = "Ann";
  expected[WHITE].whoPlays = PlayerSettings::ENGINE;
  // The engine came with fixed depth, so its mode and its limit of 8 plies move to White. White's
  // time limit of 1200 and opening style 2 are not in use there and stay.
  expected[WHITE].searchMode = PlayerSettings::FIXED_DEPTH;
  expected[WHITE].plyLimit = players[BLACK].plyLimit;
  // Worked out last, from White's record as it stands after the move.
  expected[WHITE].name = playerCaption(expected[WHITE], false);
  expectSamePlayers(dialog.players(), expected);
}

TEST(SelectPlayersDialog, SwitchingTwiceRestoresTheSides) {
  const Players players = distinctPlayers();
  SelectPlayersDialog dialog(players);
  dialog.show();
  dialog.switchSidesButton()->click();
  dialog.switchSidesButton()->click();
  // The second switch undoes the first, so OK must write each player back to the colour it came
  // from.
  EXPECT_FALSE(dialog.switched());
  EXPECT_EQ(dialog.column(LEFT).box->title(), QStringLiteral("WHITE"));
  dialog.okButton()->click();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.players()[WHITE].name, "Ann");
  EXPECT_EQ(dialog.players()[BLACK].whoPlays, PlayerSettings::ENGINE);
}

// Every way out but OK leaves the players as they were, whatever was changed before.
TEST(SelectPlayersDialog, LeavingWithoutOkChangesNothing) {
  const struct {
    const char* name;
    // A plain function pointer is enough, as the ways of leaving capture nothing.
    void (*leave)(SelectPlayersDialog&);
  } cases[] = {
      {"Cancel", [](SelectPlayersDialog& dialog) { dialog.cancelButton()->click(); }},
      {"Escape", [](SelectPlayersDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }},
      {"closed", [](SelectPlayersDialog& dialog) { dialog.close(); }},
  };
  for (const auto& c : cases) {
    const Players players = distinctPlayers();
    SelectPlayersDialog dialog(players);
    dialog.show();
    // Switches the sides and edits both columns, so a value written before OK would show in at
    // least one record.
    dialog.switchSidesButton()->click();
    dialog.column(LEFT).computer->click();
    dialog.column(RIGHT).human->click();
    dialog.column(RIGHT).name->setText(QStringLiteral("Bob"));
    c.leave(dialog);
    EXPECT_FALSE(dialog.isVisible()) << c.name;
    // Closing the window counts as a rejection, just like Cancel and Escape.
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << c.name;
    // Compared with the records as they were opened, under their first colours: the switch must
    // not show either.
    expectSamePlayers(dialog.players(), players, c.name);
  }
}

// A bad limit is reported, its edit gets the focus and the dialog stays open with nothing written.
TEST(SelectPlayersDialog, ABadLimitKeepsTheDialogOpen) {
  // Text that cannot be read as an integer gets this message; a number that can be read but lies
  // outside the range gets one that names the range of the mode.
  const std::string integer = "Please enter an integer.";
  const std::string seconds = "Please enter an integer between 0 and 86400.";
  const std::string plies = "Please enter an integer between 0 and 40.";
  const struct {
    int column;
    Click mode;
    // Twenty digits do not fit an integer and count as unreadable, while 86401 is read and is one
    // too many. 21474837 seconds times 100 is 2147483700, past the int32 maximum of 2147483647, so
    // the range has to be checked before the number is turned into hundredths.
    const char* limit;
    std::string message;
  } cases[] = {
      {LEFT, Click::FixedTime, "five", integer},
      {LEFT, Click::FixedTime, "", integer},
      {LEFT, Click::FixedTime, "4.5", integer},
      {LEFT, Click::FixedTime, "99999999999999999999", integer},
      {LEFT, Click::FixedTime, "86401", seconds},
      {LEFT, Click::FixedTime, "21474837", seconds}, // hundredths past int32
      {RIGHT, Click::FixedTime, "-1", seconds},
      {RIGHT, Click::FixedPly, "41", plies},
      {RIGHT, Click::FixedPly, "-3", plies},
  };
  for (const auto& c : cases) {
    const Players players = defaultPlayers();
    SelectPlayersDialog dialog(players);
    dialog.show();
    const PlayerColumn& column = dialog.column(c.column);
    // Turns White from a person to the computer; Black opens as the computer already. The limit is
    // typed after the clicks, so no preset can replace it.
    column.computer->click();
    radio(column, c.mode)->click();
    column.limit->setText(QString::fromLatin1(c.limit));

    // Must be in place before OK is clicked, because the message box blocks that click until it is
    // answered.
    test::ModalAnswerer answers;
    answers.thenPress(QMessageBox::Ok);
    dialog.okButton()->click();
    // Compares the whole list, so a second message for the same limit would fail too.
    EXPECT_EQ(answers.texts, std::vector<std::string>{c.message}) << c.limit;
    EXPECT_TRUE(answers.unexpected.empty()) << c.limit;
    EXPECT_TRUE(dialog.isVisible()) << c.limit;
    EXPECT_NE(dialog.result(), QDialog::Accepted) << c.limit;
    // Asks which control has the focus within the dialog, which does not depend on the window
    // being the active one.
    EXPECT_EQ(dialog.focusWidget(), column.limit) << c.limit;
    expectSamePlayers(dialog.players(), players, c.limit);
  }
}

// A person has no limit: whatever a hidden edit holds does not stop OK.
TEST(SelectPlayersDialog, APersonsHiddenLimitIsNotChecked) {
  SelectPlayersDialog dialog(defaultPlayers());
  dialog.show();
  const PlayerColumn& black = dialog.column(RIGHT);
  // Typed while Black is still the computer and the edit can be seen; the next click hides it with
  // the bad text inside.
  black.limit->setText(QStringLiteral("five"));
  black.human->click();
  // Has no answer queued, since no message is expected.
  test::ModalAnswerer answers;
  dialog.okButton()->click();
  EXPECT_TRUE(answers.texts.empty());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.players()[BLACK].whoPlays, PlayerSettings::PERSON);
  // The name the column puts in when it turns to a person, as none was typed here.
  EXPECT_EQ(dialog.players()[BLACK].name, "Player");
}

// Two people may play on the clock, each side with its own control (time
// odds allowed): a person's column offers "No clock" or the clock, with the
// computer's presets and free values. A person on the clock is written as a
// clock player; one off it keeps a mode that is not the clock.
TEST(SelectPlayersDialog, APersonPlaysWithNoClockOrOnTheClock) {
  // Chooses a preset as a person does in the list.
  const auto choosePreset = [](const PlayerColumn& column, const char* text) {
    const int index = column.clockPreset->findText(QString::fromLatin1(text));
    ASSERT_GE(index, 0) << text;
    column.clockPreset->setCurrentIndex(index);
    // Qt sends this signal only when a user picks an entry, not when the index is set from code,
    // so it is sent by hand.
    emit column.clockPreset->activated(index);
  };
  const auto sides = [](const PlayerSettings& white, const PlayerSettings& black) {
    Players players;
    players[WHITE] = white;
    players[BLACK] = black;
    return players;
  };
  struct Side {
    // Minutes and increment are compared only for a side that ends on the clock. In the other rows
    // they are not checked.
    std::int32_t searchMode, minutes, increment;
  };
  const struct {
    const char* name;
    Players players;
    std::function<void(SelectPlayersDialog&)> edit;
    Side white, black;
  } cases[] = {
      {"White on a preset, Black with no clock",
       sides(person("Ann"), person("Bob")),
       [&](SelectPlayersDialog& dialog) {
         dialog.column(LEFT).clock->click();
         // The preset's text gives the minutes and then the increment: "3+2" must be written as 3
         // and 2.
         choosePreset(dialog.column(LEFT), "3+2");
       },
       {PlayerSettings::CLOCK, 3, 2},
       {PlayerSettings::FIXED_TIME, 5, 3}},
      {"time odds: each side its own control, one of free values",
       sides(person("Ann"), person("Bob")),
       [&](SelectPlayersDialog& dialog) {
         dialog.column(LEFT).clock->click();
         choosePreset(dialog.column(LEFT), "1+0");
         dialog.column(RIGHT).clock->click();
         dialog.column(RIGHT).clockMinutes->setValue(7);
         dialog.column(RIGHT).clockIncrement->setValue(4);
         // 7 and 4 match no preset, so the list has to move to its entry for free values.
         EXPECT_EQ(dialog.column(RIGHT).clockPreset->currentText(), QStringLiteral("Other"));
       },
       {PlayerSettings::CLOCK, 1, 0},
       {PlayerSettings::CLOCK, 7, 4}},
      {"a person leaves the clock",
       sides(person("Ann", PlayerSettings::CLOCK), person("Bob")),
       [](SelectPlayersDialog& dialog) { dialog.column(LEFT).noClock->click(); },
       {PlayerSettings::FIXED_TIME, 5, 3},
       {PlayerSettings::FIXED_TIME, 5, 3}},
      {"the computer on the clock handed to a person stays on it",
       sides(person("Ann"), engine(PlayerSettings::CLOCK, 500, 6)),
       [&](SelectPlayersDialog& dialog) {
         choosePreset(dialog.column(RIGHT), "15+10");
         // The clock was chosen while the computer played. Handing the column to a person must
         // keep both the clock and its 15 and 10.
         dialog.column(RIGHT).human->click();
       },
       {PlayerSettings::FIXED_TIME, 5, 3},
       {PlayerSettings::CLOCK, 15, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SelectPlayersDialog dialog(c.players);
    dialog.show();
    c.edit(dialog);
    // Looked at before OK, because closing the dialog hides its controls.
    for (int index : {LEFT, RIGHT})
      EXPECT_EQ(dialog.column(index).clockRow->isVisible(), dialog.column(index).clock->isChecked());
    dialog.okButton()->click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    for (const auto& [side, expected] : {std::pair{WHITE, c.white}, std::pair{BLACK, c.black}}) {
      const PlayerSettings& written = dialog.players()[side];
      const char* sideName = side == WHITE ? "White" : "Black";
      // Each case ends with two people, including the one that opens with an engine as Black.
      EXPECT_EQ(written.whoPlays, PlayerSettings::PERSON) << sideName;
      EXPECT_EQ(written.searchMode, expected.searchMode) << sideName;
      if (expected.searchMode != PlayerSettings::CLOCK) continue;
      EXPECT_EQ(written.clockMinutes, expected.minutes) << sideName;
      EXPECT_EQ(written.clockIncrement, expected.increment) << sideName;
    }
  }
}

// A person stored on the clock opens on it, with the values stored.
TEST(SelectPlayersDialog, APersonOnTheClockOpensOnIt) {
  Players players = defaultPlayers();
  players[WHITE] = person("Ann", PlayerSettings::CLOCK);
  // 10 and 5 together are one of the presets, so the list must show "10+5" and not its entry for
  // free values.
  players[WHITE].clockMinutes = 10;
  players[WHITE].clockIncrement = 5;
  SelectPlayersDialog dialog(players);
  dialog.show();
  const PlayerColumn& white = dialog.column(LEFT);
  EXPECT_TRUE(white.clock->isChecked());
  EXPECT_TRUE(personTimingShown(white));
  EXPECT_TRUE(white.clockRow->isVisible());
  EXPECT_EQ(white.clockPreset->currentText(), QStringLiteral("10+5"));
  EXPECT_EQ(white.clockMinutes->value(), 10);
  EXPECT_EQ(white.clockIncrement->value(), 5);
}

// Every label, button and field of the dialog gets the width it asks for,
// whatever the columns show: the dialog grows as a column turns to the
// computer or to the clock.
TEST(SelectPlayersDialog, EveryControlGetsItsWidthAsTheColumnsChange) {
  Players players = defaultPlayers();
  players[BLACK] = person("Bob");
  SelectPlayersDialog dialog(players);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // Called after each change to the same open dialog, so the steps build on one another; the
  // step's name tells a failure apart.
  const auto expectRoom = [&dialog](const char* step) {
    // Layouts grow on their queued requests.
    QCoreApplication::processEvents();
    // Handling one request can post another, which this second round delivers.
    QCoreApplication::processEvents();
    for (QWidget* control : dialog.findChildren<QWidget*>()) {
      // Picks the kinds of control whose text would be cut off if they were too narrow. Group
      // boxes, plain containers and line edits are passed over.
      const bool sized = qobject_cast<QAbstractButton*>(control) || qobject_cast<QLabel*>(control) ||
                         qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractSpinBox*>(control);
      // A hidden control is not laid out, so its width says nothing.
      if (!sized || !control->isVisible()) continue;
      EXPECT_GE(control->width(), control->sizeHint().width())
          << step << ": " << control->metaObject()->className() << " \"" << control->accessibleName().toStdString()
          << "\" "
          << (qobject_cast<QAbstractButton*>(control) ? qobject_cast<QAbstractButton*>(control)->text().toStdString()
                                                      : std::string());
    }
  };
  expectRoom("two people");
  const PlayerColumn& black = dialog.column(RIGHT);
  black.computer->click();
  expectRoom("Black the computer");
  black.clock->click();
  expectRoom("Black on the clock");
  // The largest number of minutes allowed, to see that its text still has room in the spin box.
  black.clockMinutes->setValue(PlayerSettings::MAX_CLOCK_MINUTES);
  expectRoom("Black's clock at its longest");
  // Both columns now show the computer's controls and the clock at once.
  dialog.column(LEFT).computer->click();
  dialog.column(LEFT).clock->click();
  expectRoom("both computers on the clock");
}

// Run modally: the players change only when OK closes the dialog.
TEST(SelectPlayersDialog, SelectPlayersReplacesThePlayersOnlyOnOk) {
  const Players original = defaultPlayers();
  test::ModalAnswerer answers;
  // Queued first, because selectPlayers does not return until the dialog is closed.
  answers.then([](QDialog& dialog) {
    auto* shown = qobject_cast<SelectPlayersDialog*>(&dialog);
    // Leaves just this lambda on failure, before the pointer is used.
    ASSERT_NE(shown, nullptr);
    shown->column(LEFT).computer->click();
    shown->okButton()->click();
  });
  Players players = original;
  EXPECT_TRUE(selectPlayers(nullptr, players));
  EXPECT_EQ(players[WHITE].whoPlays, PlayerSettings::ENGINE);
  // White was a person, so turning the column to the computer gave 5 seconds, stored as 500.
  EXPECT_EQ(players[WHITE].timeLimit, 500);
  EXPECT_EQ(players[WHITE].name, playerCaption(players[WHITE], false));

  answers.then([](QDialog& dialog) {
    // Makes the same edit as before, so the run shows that Escape throws away a real change.
    if (auto* shown = qobject_cast<SelectPlayersDialog*>(&dialog)) shown->column(LEFT).computer->click();
    QTest::keyClick(&dialog, Qt::Key_Escape);
  });
  // The first run changed the players, so they are put back before the second.
  players = original;
  EXPECT_FALSE(selectPlayers(nullptr, players));
  expectSamePlayers(players, original);
  // Both queued answers were used, so each call did open its dialog.
  EXPECT_FALSE(answers.pending());
  EXPECT_TRUE(answers.unexpected.empty());
}

} // namespace
} // namespace tarn
