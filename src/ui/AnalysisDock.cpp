/*
 * Keeps one analyser on the position the board shows and spreads its reports to the pane, the
 * evaluation bar and the arrows. followBoard is the way in: it compares the position's FEN with
 * analysedFen_ and goes on only when they differ, so code that wants a fresh search clears
 * analysedFen_ first. Reports come back through showReport. Changing the engine replaces the
 * analyser object, and makeAnalyser then sets its line count and report callback again. Moves
 * chosen in the pane return through playMoves, which holds followBoard back until the line is
 * played.
 */
#include "ui/AnalysisDock.h"

#include "app/StartUp.h"
#include "board/Attacks.h"
#include "board/Fen.h"
#include "board/MoveGeneration.h"
#include "game/Analyser.h"
#include "game/GameController.h"
#include "game/OutsideAnalyser.h"
#include "ui/AnalysisPane.h"
#include "ui/BoardView.h"
#include "ui/EvaluationBar.h"
#include "ui/QtTaskPoster.h"
#include "ui/WindowDisplay.h"

#include <QDockWidget>
#include <QMainWindow>

#include <algorithm>

namespace tarn {

// The pane is a dock below the move list, shown while analysing.
AnalysisDock::AnalysisDock(Services services) : services_(std::move(services)) {
  // The analyser comes first, because makeAnalyser may clear an engine name that is no longer
  // listed, and refreshEngines then shows the name that is left.
  makeAnalyser();
  pane_ = new AnalysisPane;
  pane_->setEngineChosen([this](const std::string& name) { setEngine(name); });
  refreshEngines();
  pane_->setMovesChosen(
      [this](std::uint64_t generation, const std::vector<Move>& moves) { playMoves(generation, moves); });
  dock_ = new QDockWidget(QObject::tr("Analysis"), &services_.window);
  dock_->setObjectName("analysis");
  // Shown and hidden with Analysis > Analyse.
  dock_->setFeatures(QDockWidget::NoDockWidgetFeatures);
  dock_->setWidget(pane_);
  services_.window.addDockWidget(Qt::RightDockWidgetArea, dock_);
  dock_->hide();
  services_.evaluationBar.setWhiteAtBottom(services_.state.settings.whiteOnBottom != 0);
  // The lambda holds the view itself rather than this object, so the bar can go on asking for the
  // board's span after this object is gone.
  BoardView& view = services_.view;
  services_.evaluationBar.setBoardSpan([&view] { return view.mainBoardGlobalRect(); });
}

AnalysisDock::~AnalysisDock() {
  if (analyser_) analyser_->stop();
}

void AnalysisDock::stop() { analyser_->stop(); }

void AnalysisDock::setAnalysing(bool on) {
  GameController& controller = services_.controller;
  if (on == controller.analysing()) return;
  if (!on) analyser_->stop();
  analysedFen_.clear();
  firstMoves_.clear();
  services_.view.showAnalysisArrows({});
  services_.evaluationBar.clearScore();
  pane_->clear(on);
  dock_->setVisible(on);
  // Must come before the two calls below: both ask the controller whether analysis is on, and
  // followBoard would return at once if it were still off.
  controller.SetAnalysing(on);
  refreshEvaluationBar();
  if (on) followBoard();
}

void AnalysisDock::makeAnalyser() {
  if (analyser_) analyser_->stop();
  analyser_.reset();
  ProfilePreferences& preferences = services_.state.preferences;
  const std::string& name = preferences.analysisEngine;
  const auto& engines = services_.state.engines.engines;
  const bool listed = std::any_of(engines.begin(), engines.end(), [&](const EngineEntry& e) { return e.name == name; });
  if (name.empty() || !listed) {
    // The name is cleared so that the profile agrees with the built-in analyser made here; name
    // refers to the same string and is empty from here on.
    preferences.analysisEngine.clear();
    analyser_ = std::make_unique<Analyser>(services_.poster, preferences.engineTuning(),
                                           services_.state.settings.hashTableSize);
  } else {
    analyser_ = std::make_unique<OutsideAnalyser>(
        services_.poster, services_.launchEngine, name, [this](const std::string& text) {
          // The analysis goes on with Tarn, once the failed analyser is out of its own call.
          services_.poster.post([this, text] {
            // Switched first, so the new analysis does not wait for the warning to be closed.
            setEngine({});
            services_.display.messageBox(text + "\n\nThe analysis goes on with Tarn.", "Tarn", MessageButtons::Ok,
                                         MessageIcon::Warning);
          });
        });
  }
  analyser_->setLineCount(preferences.analysisLines);
  analyser_->setReportShown([this](const AnalysisReport& report) { showReport(report); });
}

void AnalysisDock::refreshEngines() {
  if (!pane_) return;
  std::vector<std::string> names;
  for (const EngineEntry& engine : services_.state.engines.engines) names.push_back(engine.name);
  pane_->setEngines(names, services_.state.preferences.analysisEngine);
}

void AnalysisDock::engineListChanged() {
  const std::string& name = services_.state.preferences.analysisEngine;
  const auto& engines = services_.state.engines.engines;
  if (!name.empty() &&
      std::none_of(engines.begin(), engines.end(), [&](const EngineEntry& e) { return e.name == name; }))
    setEngine({});
  refreshEngines();
}

void AnalysisDock::setEngine(const std::string& name) {
  if (name == services_.state.preferences.analysisEngine && analyser_) return;
  services_.state.preferences.analysisEngine = name;
  makeAnalyser();
  // Comes after makeAnalyser, which may have replaced an unlisted name with the empty one.
  refreshEngines();
  if (!services_.controller.analysing()) return;
  // The position on the board is analysed afresh by the engine chosen.
  analysedFen_.clear();
  pane_->clear(true);
  followBoard();
}

void AnalysisDock::setLines(int lines) {
  int& kept = services_.state.preferences.analysisLines;
  kept = std::clamp(lines, Analyser::MIN_LINES, Analyser::MAX_LINES);
  analyser_->setLineCount(kept);
  // The running analysis starts again with the new number of lines.
  analysedFen_.clear();
  followBoard();
}

void AnalysisDock::followBoard() {
  if (!analyser_ || !services_.controller.analysing() || playingLine_) return;
  Position position = services_.view.shownPosition();
  const std::string fen = WriteFen(position, false);
  // Repeated calls for an unchanged position end here and leave the search running.
  if (fen == analysedFen_) return;
  analysedFen_ = fen;
  // Nothing of the position before stays on screen, not even for a frame.
  firstMoves_.clear();
  services_.view.showAnalysisArrows({});
  EvaluationBar& bar = services_.evaluationBar;
  bar.clearScore();
  Move legal[MAX_MOVES];
  if (GenerateLegalMoves(position, legal) == 0) {
    // The analyser may still be searching the position before, and its reports would overwrite the
    // result shown here.
    analyser_->stop();
    const bool mated = !NotInCheck(position);
    pane_->showMessage(mated ? QObject::tr("Checkmate: no moves to analyse")
                             : QObject::tr("Stalemate: no moves to analyse"));
    // The bar counts from White's side: White mated gives 0 and 0-1, Black mated gives 100 and
    // 1-0, stalemate gives 50.
    const bool whiteMated = mated && position.sideToMove == WHITE;
    if (mated)
      bar.showOutcome(whiteMated ? 0 : 100, whiteMated ? "0-1" : "1-0");
    else
      bar.showOutcome(50, "1/2-1/2");
    return;
  }
  pane_->clear(true);
  const GameLog& log = services_.controller.gameLog();
  analyser_->analyse(position, log.countersAfter(log.index()).moveNumber);
}

void AnalysisDock::showReport(const AnalysisReport& report) {
  pane_->showReport(report);
  if (report.lines.empty()) return;
  services_.evaluationBar.showScore(report.lines.front().value, report.position.sideToMove);
  firstMoves_.clear();
  for (const AnalysisLine& line : report.lines)
    if (!line.moves.empty()) firstMoves_.push_back(line.moves.front());
  refreshArrows();
}

void AnalysisDock::refreshArrows() {
  const bool shown = services_.state.preferences.showAnalysisArrows != 0 && services_.controller.analysing();
  // firstMoves_ is kept while the arrows are hidden, so turning them on again needs no new report.
  services_.view.showAnalysisArrows(shown ? firstMoves_ : std::vector<Move>());
}

void AnalysisDock::refreshEvaluationBar() {
  services_.evaluationBar.setVisible(services_.controller.analysing() &&
                                     services_.state.preferences.showEvaluationBar != 0);
}

int AnalysisDock::playMoves(std::uint64_t generation, const std::vector<Move>& moves) {
  // The line belongs to the position it was shown for.
  if (!services_.controller.analysing() || generation != analyser_->generation()) return 0;
  int played = 0;
  // Without this flag, a followBoard call after each move would start a search for every position
  // passed through.
  playingLine_ = true;
  services_.display.stopMoveAnimation();
  for (const Move& move : moves) {
    // A refused move ends the line, as later moves build on it: if the second of three is refused,
    // the result is 1.
    if (!services_.playPersonMove(move.from, move.to, move.promotion)) break;
    ++played;
  }
  playingLine_ = false;
  followBoard();
  return played;
}

} // namespace tarn
