#pragma once

// The modal "Chess engine settings" dialog: book use, thinking on the
// opponent's time, resigning and the transposition-table size. It edits a copy;
// the record changes only when the caller applies the dialog after OK.

#include "settings/IniSettings.h"

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QLineEdit;

namespace tarn {

class EngineSettingsDialog : public QDialog {
  Q_OBJECT
public:
  static constexpr int MAX_TABLE_SIZE = 1000000;

  // Copies canResign, deepThinking, hashTableSize and White's book flag from settings.
  explicit EngineSettingsDialog(const IniSettings& settings, QWidget* parent = nullptr);

  // Writes canResign, deepThinking and hashTableSize, and the book flag to
  // both players. Before OK has been pressed these are the values the dialog
  // started from.
  void apply(IniSettings& settings) const;

  // The size edit, for tests.
  QLineEdit* tableSizeEdit() const { return tableSize_; }

  // Keeps the dialog open, with a message, unless the size is a whole number
  // in 0..MAX_TABLE_SIZE.
  void accept() override;

private:
  struct Values {
    bool playsOpeningBook = false;
    bool deepThinking = false;
    bool canResign = false;
    std::int32_t hashTableSize = 0;
  };

  Values values_;
  QCheckBox* playsOpeningBook_;
  QCheckBox* deepThinking_;
  QCheckBox* canResign_;
  QLineEdit* tableSize_;
};

} // namespace tarn
