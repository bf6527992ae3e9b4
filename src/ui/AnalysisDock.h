#pragma once

// Analysis > Analyse in the window: the analyser of the engine the profile
// names, the "Analysis" pane in a dock below the move list, the evaluation
// bar beside the board and the lines' arrows on it. All of them follow the
// position on the board while the game is in analysis.

#include "board/Move.h"
#include "game/OutsideEngine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QDockWidget;
class QMainWindow;

namespace tarn {

struct AnalysisReport;
struct ProgramState;
class AnalysisPane;
class BoardView;
class EvaluationBar;
class GameController;
class PositionAnalyser;
class QtTaskPoster;
class WindowDisplay;

class AnalysisDock {
public:
  // What the analysis works with; every reference must outlive the dock.
  struct Services {
    ProgramState& state;
    GameController& controller;
    BoardView& view;
    EvaluationBar& evaluationBar; // owned by the window's central widget
    WindowDisplay& display;
    QtTaskPoster& poster;
    QMainWindow& window; // the dock goes to its right side
    EngineLauncher launchEngine;
    // A person's move; true when the game took it.
    std::function<bool(int from, int to, int promotion)> playPersonMove;
  };
  explicit AnalysisDock(Services services);
  // Stops the analyser: nothing is reported after the dock goes.
  ~AnalysisDock();

  PositionAnalyser& analyser() { return *analyser_; }
  AnalysisPane& pane() { return *pane_; }
  QDockWidget* dock() const { return dock_; }

  // Turns the analysis on or off: the pane shows and goes, the game's players follow.
  void setAnalysing(bool on);
  // Stops the analyser, leaving the pane as it is.
  void stop();
  // The number of lines shown (clamped to the analyser's range); kept in the profile.
  void setLines(int lines);
  // The engine analysing: Tarn (empty) or a listed engine's name; kept in the profile.
  void setEngine(const std::string& name);
  // The pane's choice of engines follows the engine list; an analysis
  // engine removed from it gives way to Tarn.
  void engineListChanged();
  // Starts the analysis of the position on the board when it is new.
  void followBoard();
  // The arrows and the bar follow the profile's Show Arrows and Evaluation Bar.
  void refreshArrows();
  void refreshEvaluationBar();
  // Plays moves of a line of the report with `generation` as the person's
  // moves; nothing when that position is no longer on the board. Returns the moves played.
  int playMoves(std::uint64_t generation, const std::vector<Move>& moves);

private:
  // The analyser of the engine the profile names (Tarn when it names none listed).
  void makeAnalyser();
  // The pane's choice of engines, the one analysing checked.
  void refreshEngines();
  void showReport(const AnalysisReport& report);

  Services services_;
  std::unique_ptr<PositionAnalyser> analyser_;
  AnalysisPane* pane_ = nullptr; // owned by its dock
  QDockWidget* dock_ = nullptr;  // owned by the window
  std::string analysedFen_;      // of the position the analysis runs on
  std::vector<Move> firstMoves_; // of the lines shown, best first
  bool playingLine_ = false;     // the board follows a line's moves: one analysis at the end
};

} // namespace tarn
