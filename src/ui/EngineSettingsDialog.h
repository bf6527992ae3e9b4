#pragma once

// The modal "Chess engine settings" dialog: book use, thinking on the
// opponent's time, resigning, the transposition-table size and the engine's
// strength (full, or an Elo of its levels, for both sides it plays). It
// edits a copy; the record changes only when the caller applies the dialog
// after OK.

#include "settings/IniSettings.h"

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace tarn {

// The Elo levels offered below full strength, strongest first: steps of
// STRENGTH_STEP from the highest one under the engine's full strength down to
// its weakest level.
constexpr int STRENGTH_STEP = 100;
std::vector<int> strengthLevels();
// How a strength is named: "Full strength", or "1500 Elo".
std::string strengthText(int strengthElo);
// True when the engine plays below its full strength.
bool strengthLimited(int strengthElo);

class EngineSettingsDialog : public QDialog {
  Q_OBJECT
public:
  static constexpr int MAX_TABLE_SIZE = 1000000;

  // Copies canResign, deepThinking, hashTableSize, strengthElo and White's book flag from settings.
  explicit EngineSettingsDialog(const IniSettings& settings, QWidget* parent = nullptr);

  // Writes canResign, deepThinking, hashTableSize and strengthElo, and the book flag to
  // both players. Before OK has been pressed these are the values the dialog
  // started from.
  void apply(IniSettings& settings) const;

  // The size edit, for tests.
  QLineEdit* tableSizeEdit() const { return tableSize_; }
  // The strength choice, for tests; each item's data is its strengthElo.
  QComboBox* strengthBox() const { return strength_; }

  // Keeps the dialog open, with a message, unless the size is a whole number
  // in 0..MAX_TABLE_SIZE.
  void accept() override;

private:
  struct Values {
    bool playsOpeningBook = false;
    bool deepThinking = false;
    bool canResign = false;
    std::int32_t hashTableSize = 0;
    std::int32_t strengthElo = 0;
  };

  Values values_;
  QCheckBox* playsOpeningBook_;
  QCheckBox* deepThinking_;
  QCheckBox* canResign_;
  QLineEdit* tableSize_;
  QComboBox* strength_;
};

} // namespace tarn
