#pragma once

// The Analysis pane: the engine's best lines of the position on the board.
// A header gives the search's depth, selective depth, speed and nodes; each
// line is a row with its score from White's side, its depth and its moves in
// SAN, numbered from the position. A click on a move of a line chooses the
// line up to that move; Enter or a double click on a row chooses its first move.

#include "board/Move.h"
#include "game/Analyser.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QTableWidget;

namespace tarn {

class AnalysisPane final : public QWidget {
public:
  enum Column { SCORE_COLUMN, DEPTH_COLUMN, LINE_COLUMN, COLUMN_COUNT };

  explicit AnalysisPane(QWidget* parent = nullptr);

  // The lines of a report, in place of those shown.
  void showReport(const AnalysisReport& report);
  // No lines: a new position waits for its first, or the analysis is off (`waiting` false).
  void clear(bool waiting);
  // No lines, and why (a position without moves).
  void showMessage(const QString& text);

  // Called with the generation of the report shown (see AnalysisReport) and
  // the moves of a line from its start up to the move chosen.
  using MovesChosen = std::function<void(std::uint64_t generation, const std::vector<Move>& moves)>;
  void setMovesChosen(MovesChosen chosen) { chosen_ = std::move(chosen); }
  // Chooses the moves of line `row` (from 0) up to its move `moveIndex` (from 0), as a click there does.
  void chooseMove(int row, int moveIndex);

  // The engines the analysis may be run by: Tarn, then these; `current` is chosen (empty: Tarn).
  void setEngines(const std::vector<std::string>& names, const std::string& current);
  // Called with the engine a person chooses (empty: Tarn).
  void setEngineChosen(std::function<void(const std::string&)> chosen) { engineChosen_ = std::move(chosen); }
  QComboBox& engineChoice() { return *engine_; }

  QTableWidget& table() { return *table_; }
  QLabel& header() { return *header_; }
  // The label of a line's moves, whose links are its moves.
  QLabel* lineLabel(int row) const;

private:
  std::vector<Move> movesUpTo(int row, int moveIndex) const;
  void chooseLater(int row, int moveIndex);

  QLabel* header_ = nullptr;
  QTableWidget* table_ = nullptr;
  std::vector<std::vector<Move>> lines_; // the moves of each row, as reported
  std::uint64_t generation_ = 0;         // of the report shown
  MovesChosen chosen_;
  QComboBox* engine_ = nullptr;
  std::function<void(const std::string&)> engineChosen_;
};

// The header's text: "Depth 18/24   1.25 M nodes/s   35.40 M nodes".
QString analysisHeaderText(const AnalysisReport& report);

} // namespace tarn
