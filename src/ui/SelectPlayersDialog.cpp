/*
 * Lets the user set who plays White and Black, how the engine is limited and which clock each side
 * has, in two identical columns of controls. The dialog works on its own copy of the players:
 * buildColumn fills a column from one side's settings, connectColumn then wires it, and the click
 * handlers only change what the controls hold or show. Nothing is written back until accept has
 * passed both columns through checkLimit; writeColumn then stores each one under the colour
 * sideOfColumn gives it at that moment. selectPlayers wraps this in a modal run and replaces the
 * caller's players only on OK.
 */
#include "ui/SelectPlayersDialog.h"

#include "board/Types.h"
#include "game/CountdownClock.h"
#include "settings/IniSettings.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace tarn {

namespace {

// timeLimit is kept in hundredths of a second while the edit shows whole seconds: 5 in the edit is
// stored as 500, and 500 is shown as 5.
constexpr int CENTISECONDS_PER_SECOND = 100;
// What a column's edit offers when it switches to the engine from an empty limit.
constexpr int PRESET_SECONDS = 5;
constexpr int PRESET_PLIES = 4;
// The number edit is wide enough for this many digits.
constexpr int LIMIT_DIGITS = 6;

// Item 0 of the engine list. Code elsewhere recognises it by that position, not by this text.
const QString ENGINE_NAME = QStringLiteral("Tarn");
const QString PERSON_NAME = QStringLiteral("Player");
const QString SECONDS_LABEL = QStringLiteral("Seconds/move:");
const QString PLIES_LABEL = QStringLiteral("Ply limit:");
const QString OTHER_CLOCK = QStringLiteral("Other");

// Three minutes with two seconds a move reads "3+2".
QString presetText(const ClockControl& control) {
  return QStringLiteral("%1+%2").arg(control.minutes).arg(control.incrementSeconds);
}

QString sideTitle(int side) { return side == WHITE ? QStringLiteral("WHITE") : QStringLiteral("BLACK"); }

// The clock mode has no limit, so its label starts empty; the toggled handlers in connectColumn
// fill it once a time or ply mode is checked.
QString limitLabelText(std::int32_t searchMode) {
  if (searchMode == PlayerSettings::FIXED_TIME) return SECONDS_LABEL;
  if (searchMode == PlayerSettings::FIXED_DEPTH) return PLIES_LABEL;
  return {};
}

// The number a limit edit holds, blanks around it allowed.
std::optional<long long> limitNumber(const QLineEdit& edit) {
  // toLongLong also fails on empty text and on overflow. Reading a long long rather than an int
  // lets 3000000000 count as a number, so checkLimit can answer with the allowed range instead of
  // asking for an integer.
  bool ok = false;
  const long long number = edit.text().trimmed().toLongLong(&ok);
  return ok ? std::optional(number) : std::nullopt;
}

} // namespace

// engines_ has to be set before the body runs, because buildColumn lists it. switched_ is still
// false here, so the left column is built from White's settings.
SelectPlayersDialog::SelectPlayersDialog(const Players& players, QWidget* parent, const QStringList& engines)
    : QDialog(parent), players_(players), engines_(engines) {
  setWindowTitle(QStringLiteral("Select players"));

  // Each column as wide as its controls ask, whatever it shows: the dialog
  // follows them (see the size constraint below), so no text is cut.
  auto* columnsLayout = new QHBoxLayout;
  for (int index = LEFT_COLUMN; index <= RIGHT_COLUMN; ++index) {
    const int side = sideOfColumn(index);
    columns_[index] = buildColumn(players_[side], sideTitle(side));
    // Wired only after the column is stored in columns_, since the handlers look it up there by
    // index. It also means that the values set while building trigger no handler.
    connectColumn(index);
    columnsLayout->addWidget(columns_[index].box, 1);
  }

  switchSides_ = new QPushButton(QStringLiteral("Switch sides"), this);
  // Without this, Enter would press the button while it has the focus; now it goes to OK.
  switchSides_->setAutoDefault(false);
  connect(switchSides_, &QPushButton::clicked, this, &SelectPlayersDialog::switchSidesClicked);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  cancel_ = buttons->button(QDialogButtonBox::Cancel);
  ok_->setText(QStringLiteral("OK"));
  cancel_->setText(QStringLiteral("Cancel"));
  ok_->setDefault(true);
  // accept is this class's override, so OK runs the limit checks before the dialog can close.
  connect(buttons, &QDialogButtonBox::accepted, this, &SelectPlayersDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &SelectPlayersDialog::reject);

  auto* bottomLayout = new QHBoxLayout;
  bottomLayout->addWidget(switchSides_);
  bottomLayout->addStretch(1);
  bottomLayout->addWidget(buttons);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columnsLayout);
  layout->addLayout(bottomLayout);
  // The dialog is resized to its size hint whenever controls appear or disappear, and cannot be
  // resized by hand.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Unswitched, the left column gives true != false, so WHITE; switched, it gives true != true, so
// BLACK. The right column is the opposite each time, so the two never edit the same colour.
int SelectPlayersDialog::sideOfColumn(int column) const { return (column == LEFT_COLUMN) != switched_ ? WHITE : BLACK; }

// The returned struct holds plain pointers; the widgets belong to their Qt parents under the box
// and are deleted with the dialog.
PlayerColumn SelectPlayersDialog::buildColumn(const PlayerSettings& player, const QString& title) {
  PlayerColumn column;
  const bool person = player.whoPlays != PlayerSettings::ENGINE;
  const bool fixedTime = player.searchMode == PlayerSettings::FIXED_TIME;

  column.box = new QGroupBox(title, this);
  column.computer = new QRadioButton(QStringLiteral("Computer"), column.box);
  column.human = new QRadioButton(QStringLiteral("Human"), column.box);
  // Computer/Human and the timing modes sit in separate exclusive groups, so choosing a mode never
  // unchecks who plays.
  column.playerButtons = new QButtonGroup(column.box);
  column.playerButtons->addButton(column.computer);
  column.playerButtons->addButton(column.human);
  (person ? column.human : column.computer)->setChecked(true);

  column.name = new QLineEdit(QString::fromStdString(playerCaption(player, false)), column.box);
  column.name->setMaxLength(int(PlayerSettings::MAX_NAME));

  // The computer searches by time, by plies or on the clock; a person plays
  // with no clock or on the clock. The clock's fields serve both.
  column.timing = new QGroupBox(QStringLiteral("Timing"), column.box);
  column.fixedTime = new QRadioButton(QStringLiteral("Fixed time per move"), column.timing);
  column.fixedPly = new QRadioButton(QStringLiteral("Fixed ply limit"), column.timing);
  column.noClock = new QRadioButton(QStringLiteral("No clock"), column.timing);
  column.clock = new QRadioButton(QStringLiteral("Clock: minutes + seconds a move"), column.timing);
  column.modeButtons = new QButtonGroup(column.timing);
  for (QRadioButton* mode : {column.fixedTime, column.fixedPly, column.noClock, column.clock})
    column.modeButtons->addButton(mode);
  // Any mode but fixed time falls back to plies, so a column built on the clock returns to a ply
  // limit when it goes from "No clock" to the computer.
  column.engineMode = fixedTime ? column.fixedTime : column.fixedPly;
  // The clock is tested first because it applies to both kinds of player. A person whose stored
  // mode is a time or ply one is shown as "No clock".
  const bool onClock = player.searchMode == PlayerSettings::CLOCK;
  (onClock ? column.clock : person ? column.noClock : column.engineMode)->setChecked(true);

  column.engineLabel = new QLabel(QStringLiteral("Engine:"), column.box);
  column.engine = new QComboBox(column.box);
  column.engine->addItem(ENGINE_NAME);
  column.engine->addItems(engines_);
  // An engine chosen before but no longer listed stays chosen until the person picks another.
  if (!player.engine.empty() && column.engine->findText(QString::fromStdString(player.engine)) < 0)
    column.engine->addItem(QString::fromStdString(player.engine));
  // An empty engine name means item 0. Any other name is found, since the lines above add it when
  // it is absent.
  column.engine->setCurrentIndex(
      player.engine.empty() ? 0 : column.engine->findText(QString::fromStdString(player.engine)));
  column.engine->setAccessibleName(QStringLiteral("Engine"));
  column.engineLabel->setBuddy(column.engine);

  column.clockRow = new QWidget(column.timing);
  column.clockPreset = new QComboBox(column.clockRow);
  // Items follow the order of CLOCK_PRESETS, so an item's index is also the preset's index and
  // "Other" sits at CLOCK_PRESETS.size(). clockPresetChosen and clockEdited both rely on this.
  for (const ClockControl& preset : CLOCK_PRESETS) column.clockPreset->addItem(presetText(preset));
  column.clockPreset->addItem(OTHER_CLOCK);
  column.clockPreset->setAccessibleName(QStringLiteral("Clock"));
  column.clockMinutes = new QSpinBox(column.clockRow);
  // The range comes before the value: a spin box clips what it is given to its current range,
  // which is 0 to 99 by default.
  column.clockMinutes->setRange(PlayerSettings::MIN_CLOCK_MINUTES, PlayerSettings::MAX_CLOCK_MINUTES);
  column.clockMinutes->setValue(player.clockMinutes);
  column.clockMinutes->setSuffix(QStringLiteral(" min"));
  column.clockMinutes->setAccessibleName(QStringLiteral("Minutes"));
  column.clockIncrement = new QSpinBox(column.clockRow);
  column.clockIncrement->setRange(0, PlayerSettings::MAX_CLOCK_INCREMENT);
  column.clockIncrement->setValue(player.clockIncrement);
  column.clockIncrement->setPrefix(QStringLiteral("+ "));
  column.clockIncrement->setSuffix(QStringLiteral(" s"));
  column.clockIncrement->setAccessibleName(QStringLiteral("Seconds a move"));
  auto* clockLayout = new QHBoxLayout(column.clockRow);
  clockLayout->setContentsMargins(0, 0, 0, 0);
  clockLayout->addWidget(column.clockPreset);
  clockLayout->addWidget(column.clockMinutes);
  clockLayout->addWidget(column.clockIncrement);
  clockLayout->addStretch(1);
  // Called by hand because the spin boxes are not connected yet; it selects the preset that
  // matches the stored values.
  clockEdited(column);

  // A person's column gets its label too, so that it matches the checked mode
  // once "Computer" shows it.
  column.limitLabel = new QLabel(limitLabelText(player.searchMode), column.timing);
  column.builtFixedTime = fixedTime;
  // Zero for a person makes computerClicked offer a preset limit. For the engine, a timeLimit of
  // 500 gives 5, and a clock player gets its stored ply limit.
  column.builtLimit = person ? 0 : fixedTime ? player.timeLimit / CENTISECONDS_PER_SECOND : player.plyLimit;
  column.limit = new QLineEdit(QString::number(column.builtLimit), column.timing);
  column.limit->setAlignment(Qt::AlignRight);
  // Room for the digits, plus the edit's own height as an allowance for its frame and margins.
  column.limit->setFixedWidth(column.limit->fontMetrics().horizontalAdvance(QString(LIMIT_DIGITS, QLatin1Char('0'))) +
                              column.limit->sizeHint().height());
  column.limitLabel->setBuddy(column.limit);

  auto* limitLayout = new QHBoxLayout;
  limitLayout->addWidget(column.limitLabel);
  limitLayout->addWidget(column.limit);
  limitLayout->addStretch(1);
  auto* timingLayout = new QVBoxLayout(column.timing);
  timingLayout->addWidget(column.fixedTime);
  timingLayout->addWidget(column.fixedPly);
  timingLayout->addWidget(column.noClock);
  timingLayout->addWidget(column.clock);
  timingLayout->addLayout(limitLayout);
  timingLayout->addWidget(column.clockRow);

  auto* boxLayout = new QVBoxLayout(column.box);
  boxLayout->addWidget(column.computer);
  boxLayout->addWidget(column.human);
  boxLayout->addWidget(column.name);
  auto* engineLayout = new QHBoxLayout;
  engineLayout->addWidget(column.engineLabel);
  engineLayout->addWidget(column.engine, 1);
  boxLayout->addLayout(engineLayout);
  boxLayout->addWidget(column.timing);
  boxLayout->addStretch(1);

  // Comes last, as it shows and hides controls made above and reads which radio buttons are
  // checked.
  showTiming(column, !person);
  return column;
}

// The handlers capture the index and not the local reference, and look the column up again when
// they run.
void SelectPlayersDialog::connectColumn(int index) {
  PlayerColumn& column = columns_[index];
  connect(column.computer, &QRadioButton::clicked, this, [this, index] { computerClicked(index); });
  connect(column.human, &QRadioButton::clicked, this, [this, index] { humanClicked(index); });
  // Only the button being checked sets the text, so going to the clock or "No clock" leaves the
  // last label in place.
  connect(column.fixedTime, &QRadioButton::toggled, column.limitLabel, [label = column.limitLabel](bool checked) {
    if (checked) label->setText(SECONDS_LABEL);
  });
  connect(column.fixedPly, &QRadioButton::toggled, column.limitLabel, [label = column.limitLabel](bool checked) {
    if (checked) label->setText(PLIES_LABEL);
  });
  // One change of mode reports twice, from the button going off and the one coming on. That is
  // harmless, because showLimitOrClock only derives visibility from the current state.
  for (QRadioButton* mode : {column.fixedTime, column.fixedPly, column.noClock, column.clock})
    connect(mode, &QRadioButton::toggled, this, [this, index] { showLimitOrClock(columns_[index]); });
  // activated comes only from the user's choice, not from setCurrentIndex. So when clockEdited
  // moves the list to match the spin boxes, the values are not written back to them.
  connect(column.clockPreset, &QComboBox::activated, this, [this, index] { clockPresetChosen(columns_[index]); });
  for (QSpinBox* spin : {column.clockMinutes, column.clockIncrement})
    connect(spin, &QSpinBox::valueChanged, this, [this, index] { clockEdited(columns_[index]); });
  connect(column.engine, &QComboBox::currentIndexChanged, this, [this, index] {
    PlayerColumn& edited = columns_[index];
    // The name follows the engine only while the computer plays, so a person's name is not
    // overwritten.
    if (edited.computer->isChecked()) edited.name->setText(edited.engine->currentText());
  });
}

// The limit needs both the computer and a mode off the clock, while the clock row depends on the
// mode alone.
void SelectPlayersDialog::showLimitOrClock(PlayerColumn& column) {
  const bool computer = column.computer->isChecked();
  const bool onClock = column.clock->isChecked();
  column.limitLabel->setVisible(computer && !onClock);
  column.limit->setVisible(computer && !onClock);
  column.clockRow->setVisible(onClock);
}

void SelectPlayersDialog::clockPresetChosen(PlayerColumn& column) {
  // Taken before the spin boxes change: the first setValue runs clockEdited, which may move the
  // list. Going from 5+0 to 3+2 passes through 3+0, yet the second line still reads the chosen
  // preset.
  const int index = column.clockPreset->currentIndex();
  if (index < 0 || index >= int(CLOCK_PRESETS.size())) return; // "Other": the spin boxes say
  column.clockMinutes->setValue(CLOCK_PRESETS[std::size_t(index)].minutes);
  column.clockIncrement->setValue(CLOCK_PRESETS[std::size_t(index)].incrementSeconds);
}

// The preset shown follows the values: a preset when they make one, else "Other".
void SelectPlayersDialog::clockEdited(PlayerColumn& column) {
  const ClockControl control{column.clockMinutes->value(), column.clockIncrement->value()};
  const auto preset = std::find(CLOCK_PRESETS.begin(), CLOCK_PRESETS.end(), control);
  column.clockPreset->setCurrentIndex(preset == CLOCK_PRESETS.end() ? int(CLOCK_PRESETS.size())
                                                                    : int(preset - CLOCK_PRESETS.begin()));
}

// The computer argument must agree with the checked Computer or Human button, because
// showLimitOrClock reads the button and not the argument.
void SelectPlayersDialog::showTiming(PlayerColumn& column, bool computer) {
  column.fixedTime->setVisible(computer);
  column.fixedPly->setVisible(computer);
  column.noClock->setVisible(!computer);
  column.engineLabel->setVisible(computer);
  column.engine->setVisible(computer);
  showLimitOrClock(column);
}

// Reached only by a click, by which time the Computer button is already checked, as
// showLimitOrClock expects. A column on the clock stays on it.
void SelectPlayersDialog::computerClicked(int index) {
  PlayerColumn& column = columns_[index];
  column.name->setText(column.engine->currentText());
  // A column that had no limit offers a usable one rather than zero.
  if (column.builtLimit == 0)
    column.limit->setText(QString::number(column.builtFixedTime ? PRESET_SECONDS : PRESET_PLIES));
  // A person's column without a clock becomes the computer's time or plies it had.
  if (column.noClock->isChecked()) column.engineMode->setChecked(true);
  showTiming(column, true);
}

void SelectPlayersDialog::humanClicked(int index) {
  PlayerColumn& column = columns_[index];
  column.name->setText(PERSON_NAME);
  // A person has no time or ply limit: the column keeps the computer's to come back to.
  if (column.fixedTime->isChecked() || column.fixedPly->isChecked()) {
    // Remembered before "No clock" is checked, as that unchecks both engine modes and the choice
    // would be lost.
    column.engineMode = column.fixedTime->isChecked() ? column.fixedTime : column.fixedPly;
    column.noClock->setChecked(true);
  }
  showTiming(column, false);
}

// Only the titles and the flag change; the controls keep their contents. What the left column held
// for White is therefore written to Black on OK.
void SelectPlayersDialog::switchSidesClicked() {
  const QString leftTitle = columns_[LEFT_COLUMN].box->title();
  columns_[LEFT_COLUMN].box->setTitle(columns_[RIGHT_COLUMN].box->title());
  columns_[RIGHT_COLUMN].box->setTitle(leftTitle);
  switched_ = !switched_;
}

bool SelectPlayersDialog::checkLimit(const PlayerColumn& column) {
  // A person's limit is hidden and never used; the clock's spin boxes keep to their bounds.
  if (!column.computer->isChecked() || column.clock->isChecked()) return true;
  // With the computer playing and the clock ruled out, the mode is time or plies. The largest
  // time, 86400 seconds, becomes 8640000 hundredths.
  const int maximum = column.fixedTime->isChecked() ? MAX_SECONDS_PER_MOVE : MAX_PLY_LIMIT;
  const std::optional<long long> number = limitNumber(*column.limit);
  if (number && *number >= 0 && *number <= maximum) return true;

  const QString message = number ? QStringLiteral("Please enter an integer between 0 and %1.").arg(maximum)
                                 : QStringLiteral("Please enter an integer.");
  QMessageBox::warning(this, windowTitle(), message);
  // The focus moves after the message box has closed, with the text selected so that typing
  // replaces it.
  column.limit->setFocus();
  column.limit->selectAll();
  return false;
}

void SelectPlayersDialog::writeColumn(const PlayerColumn& column, PlayerSettings& player) const {
  // For a person, the engine and both limits are left as they were, so the computer's settings
  // survive. The clock values are written only when the clock is chosen.
  if (column.human->isChecked()) {
    player.whoPlays = PlayerSettings::PERSON;
    player.name = playerName(column.name->text().toStdString());
    if (column.clock->isChecked()) {
      player.searchMode = PlayerSettings::CLOCK;
      player.clockMinutes = column.clockMinutes->value();
      player.clockIncrement = column.clockIncrement->value();
    } else if (player.searchMode == PlayerSettings::CLOCK) {
      // Off the clock, the person keeps a mode of the computer's, which the game does not time.
      player.searchMode = PlayerSettings::FIXED_TIME;
    }
    return;
  }
  player.whoPlays = PlayerSettings::ENGINE;
  // Item 0 is stored as an empty name, which buildColumn turns back into item 0.
  player.engine = column.engine->currentIndex() == 0 ? std::string() : column.engine->currentText().toStdString();
  player.clockMinutes = column.clockMinutes->value();
  player.clockIncrement = column.clockIncrement->value();
  // checkLimit does not look at the edit in clock mode, so the text may be unreadable there; the
  // resulting number is then not used. For time and plies it is already known to be in range.
  const int number = int(limitNumber(*column.limit).value_or(0));
  // Only the chosen mode's limit is replaced; the other keeps its earlier value.
  if (column.fixedTime->isChecked()) {
    player.timeLimit = number * CENTISECONDS_PER_SECOND;
    player.searchMode = PlayerSettings::FIXED_TIME;
  } else if (column.fixedPly->isChecked()) {
    player.plyLimit = number;
    player.searchMode = PlayerSettings::FIXED_DEPTH;
  } else if (column.clock->isChecked()) {
    player.searchMode = PlayerSettings::CLOCK;
  }
  // Comes after the engine is written, as the caption is made from the updated player. The name
  // edit is not read for a computer.
  player.name = playerCaption(player, false);
}

// Both columns are checked before either is written, so a refused OK leaves players_ unchanged and
// the dialog open.
void SelectPlayersDialog::accept() {
  for (const PlayerColumn& column : columns_)
    if (!checkLimit(column)) return;
  for (int index = LEFT_COLUMN; index <= RIGHT_COLUMN; ++index)
    writeColumn(columns_[index], players_[sideOfColumn(index)]);
  QDialog::accept();
}

bool selectPlayers(QWidget* parent, Players& players, const QStringList& engines) {
  SelectPlayersDialog dialog(players, parent, engines);
  if (dialog.exec() != QDialog::Accepted) return false;
  players = dialog.players();
  return true;
}

} // namespace tarn
