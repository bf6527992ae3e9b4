#pragma once

// The "Select players" dialog: who plays each colour, a person or the engine,
// how the engine searches for it, and each side's clock: a person plays with
// no clock or on a clock of minutes + seconds a move, as the engine may. Two columns, White's on the left until
// "Switch sides" exchanges which colour each column edits.

#include "settings/PlayerSettings.h"

#include <QDialog>
#include <QStringList>

#include <array>

class QButtonGroup;
class QComboBox;
class QSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tarn {

// The controls of one column and what they held when the dialog was built.
struct PlayerColumn {
  QGroupBox* box = nullptr; // titled with the colour the column edits
  QRadioButton* computer = nullptr;
  QRadioButton* human = nullptr;
  QButtonGroup* playerButtons = nullptr; // Computer or Human
  QLineEdit* name = nullptr;
  QGroupBox* timing = nullptr;
  QRadioButton* fixedTime = nullptr;
  QRadioButton* fixedPly = nullptr;
  QRadioButton* noClock = nullptr;     // a person's only
  QRadioButton* engineMode = nullptr;  // fixedTime or fixedPly: the computer's mode while a person plays
  QButtonGroup* modeButtons = nullptr; // time, plies, no clock or clock
  QLabel* limitLabel = nullptr;
  QLineEdit* limit = nullptr; // seconds per move or plies
  QLabel* engineLabel = nullptr;
  QComboBox* engine = nullptr; // Tarn, then the outside engines listed
  QRadioButton* clock = nullptr;
  QWidget* clockRow = nullptr;
  QComboBox* clockPreset = nullptr; // the common controls, and "Other"
  QSpinBox* clockMinutes = nullptr;
  QSpinBox* clockIncrement = nullptr;
  int builtLimit = 0;
  bool builtFixedTime = false;
};

class SelectPlayersDialog : public QDialog {
  Q_OBJECT
public:
  static constexpr int LEFT_COLUMN = 0;
  static constexpr int RIGHT_COLUMN = 1;
  // Bounds of the engine's limits, so that seconds in hundredths fit an int32.
  static constexpr int MAX_SECONDS_PER_MOVE = 86400;
  static constexpr int MAX_PLY_LIMIT = 40;

  // Copies the players; nothing outside the dialog changes until players() is read.
  // `engines` names the outside engines a computer side may be played by, besides Tarn.
  explicit SelectPlayersDialog(const Players& players, QWidget* parent = nullptr, const QStringList& engines = {});

  // The players as OK leaves them (valid after the dialog was accepted).
  const Players& players() const { return players_; }

  // Checks the limits (a message box and the dialog stays open when one is
  // wrong), then writes the columns into players() and closes.
  void accept() override;

  // The colour a column edits: WHITE on the left until the sides are switched.
  int sideOfColumn(int column) const;
  bool switched() const { return switched_; }
  const PlayerColumn& column(int index) const { return columns_[index]; }
  QPushButton* switchSidesButton() const { return switchSides_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

private:
  PlayerColumn buildColumn(const PlayerSettings& player, const QString& title);
  void connectColumn(int index);
  // The computer's modes and engine, or a person's; the clock for both.
  void showTiming(PlayerColumn& column, bool computer);
  // The limit edit for a time or plies, the clock's row for a clock.
  void showLimitOrClock(PlayerColumn& column);
  void clockPresetChosen(PlayerColumn& column);
  void clockEdited(PlayerColumn& column);
  void computerClicked(int index);
  void humanClicked(int index);
  void switchSidesClicked();
  bool checkLimit(const PlayerColumn& column);
  void writeColumn(const PlayerColumn& column, PlayerSettings& player) const;

  Players players_;
  QStringList engines_;
  std::array<PlayerColumn, 2> columns_;
  bool switched_ = false;
  QPushButton* switchSides_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

// Runs the dialog modally over the players (blocks in a nested event loop);
// true and the players replaced on OK, false and the players untouched otherwise.
bool selectPlayers(QWidget* parent, Players& players, const QStringList& engines = {});

} // namespace tarn
