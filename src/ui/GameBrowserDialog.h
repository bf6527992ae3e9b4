#pragma once

// The "Select Game" dialog as a browser of a file's games: a table with a
// column per listed tag, sorted by a click on a heading; a filter on the
// players, event and site as the person types, on the result, a range of
// years and of ECO codes; the count of games shown; and, while the file is
// still being read, a progress bar with a Stop button. OK or a double click
// chooses the selected game; Cancel chooses none.

#include "game/GameIndexer.h"
#include "game/GameListQuery.h"

#include <QDialog>

#include <memory>
#include <optional>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimer;

namespace tarn {

class GameListModel;

class GameBrowserDialog : public QDialog {
  Q_OBJECT

public:
  // index: the games to list; it may be empty and grow through append().
  explicit GameBrowserDialog(std::shared_ptr<GameIndex> index, QWidget* parent = nullptr);

  // Adds games read from the file; the first games read select the first row.
  void append(GameIndexBatch&& batch, const IndexProgress& progress);
  // The reading ended: failure is empty when the whole file was read.
  void readingEnded(const QString& failure);
  bool reading() const { return reading_; }
  // Shows the progress bar and Stop until readingEnded.
  void setReading(bool reading);

  // The size the person left the browser at; without one the browser takes
  // its size from the columns once the first games are read.
  void useRememberedSize(const QSize& size);

  // The filter and order of an earlier browse of the same file.
  void restore(const GameFilter& filter, const GameOrder& order);
  // Selects the game's row (place in the file, from 0) when it is listed.
  void selectGame(std::uint32_t game);
  // The selected game (place in the file, from 0), or nothing.
  std::optional<std::uint32_t> selectedGame() const;

  GameListModel* model() const { return model_; }
  QTableView* table() const { return table_; }
  QLineEdit* filterBox() const { return filterBox_; }
  QComboBox* resultBox() const { return resultBox_; }
  QSpinBox* fromYearBox() const { return fromYear_; }
  QSpinBox* toYearBox() const { return toYear_; }
  QLineEdit* fromEcoBox() const { return fromEco_; }
  QLineEdit* toEcoBox() const { return toEco_; }
  QLabel* countLabel() const { return countLabel_; }
  QProgressBar* progressBar() const { return progress_; }
  QPushButton* stopButton() const { return stopButton_; }
  QDialogButtonBox* buttons() const { return buttons_; }

  // A size for a first browse: wide enough for every column, most of the screen's height.
  QSize sizeHint() const override;

signals:
  // Stop was pressed while the file is being read.
  void stopRequested();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  GameFilter filterOfBoxes() const;
  void applyFilter();
  void refreshCount();
  // Column widths from the headings and the first rows' texts.
  void fitColumns();
  void keepSelectionVisible();

  GameListModel* model_;
  QTableView* table_;
  QLineEdit* filterBox_;
  QComboBox* resultBox_;
  QSpinBox* fromYear_;
  QSpinBox* toYear_;
  QLineEdit* fromEco_;
  QLineEdit* toEco_;
  QLabel* countLabel_;
  QProgressBar* progress_;
  QPushButton* stopButton_;
  QDialogButtonBox* buttons_;
  QTimer* filterDelay_; // typing is gathered before a large list is filtered again
  QTimer* relistTimer_; // a sorted list takes in new games at this pace while reading
  bool reading_ = false;
  bool columnsFitted_ = false;
  bool sizeRemembered_ = false;
};

} // namespace tarn
