/*
 * Reviews the main line of the game with an engine and shows the result in a dock pane. Starting a
 * review remembers the line and hands it to a reviewer; when the verdicts arrive they are written
 * into the game, provided its main line is still the one remembered. The pane is then filled by
 * reading the review back out of the game record, so a loaded game that carries one is shown by
 * the same path. The record is read again only when its revision or the board's place in it has
 * changed.
 */
#include "ui/GameReviewDock.h"

#include "board/Fen.h"
#include "game/AnalysisLine.h"
#include "game/EvalComment.h"
#include "game/GameReviewer.h"
#include "game/PgnTag.h"
#include "ui/EvaluationGraph.h"
#include "ui/MoveNavigation.h"
#include "ui/ReviewPane.h"

#include <QDockWidget>
#include <QMainWindow>

namespace tarn {

namespace {

// Lines of different length are unequal too, since both ends are given to the comparison.
bool sameMoves(const std::vector<Move>& a, const std::vector<Move>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameNamedMove);
}

// Only the first move of a variation is marked as starting it, so a move deeper inside is
// recognised by walking back to the root. The root itself counts as on the main line.
bool onMainLine(const GameNode& node) {
  for (const GameNode* at = &node; !at->isRoot(); at = at->parent)
    if (at->startsVariation()) return false;
  return true;
}

// "12. Nf3?! +0.35", "12... Nf6 -1.20", "Start +0.20".
QString plyText(const GameLog& log, const GameNode* node, int whiteValue) {
  const QString score = QString::fromStdString(WhiteScoreText(whiteValue, WHITE));
  if (!node) return QObject::tr("Start") + ' ' + score;
  const int ply = node->ply();
  const QString number = QString::number(log.moveNumberOf(ply)) + (log.whiteMoveAt(ply) ? "." : "...");
  return number + ' ' + QString::fromStdString(node->record.text) +
         QString::fromUtf8(MoveMarkText(node->moveMark()).data(), int(MoveMarkText(node->moveMark()).size())) + ' ' +
         score;
}

} // namespace

GameReviewDock::GameReviewDock(Services services) : services_(std::move(services)) {
  pane_ = new ReviewPane;
  dock_ = new QDockWidget(tr("Evaluation graph"), services_.window);
  // Qt's saved window layouts recognise a dock by its object name, so changing it would lose the
  // dock's saved place.
  dock_->setObjectName("evaluationGraph");
  // Shown and hidden with the review and View > Evaluation Graph, as the other panes are by their commands.
  dock_->setFeatures(QDockWidget::NoDockWidgetFeatures);
  dock_->setWidget(pane_);
  services_.window->addDockWidget(Qt::BottomDockWidgetArea, dock_);
  dock_->hide();
  connect(pane_, &ReviewPane::cancelRequested, this, [this] { cancel(); });
  connect(&pane_->graph(), &EvaluationGraph::plyChosen, this, [this](int ply) { goToPly(ply); });
}

GameReviewDock::~GameReviewDock() {
  // The engine's work posted for the reviewer must find it gone, not half gone.
  reviewer_.reset();
  engine_.reset();
}

bool GameReviewDock::running() const { return reviewer_ && reviewer_->running(); }

MainLine GameReviewDock::mainLine() const {
  return MainLineOf(services_.controller->position(), services_.controller->gameLog());
}

bool GameReviewDock::start(const ReviewLimits& limits) {
  // A running review is cancelled even when the new one is then refused for want of moves.
  cancel();
  const MainLine line = mainLine();
  if (line.moves.empty()) {
    if (services_.warn) services_.warn("The game has no moves to review.");
    return false;
  }
  // Kept so that finished() can tell whether the game still has the line the verdicts were made
  // for.
  reviewedStart_ = line.start;
  reviewedMoves_ = line.moves;
  // The old reviewer was given a reference to the old engine, so it goes before the engine is
  // replaced.
  reviewer_.reset();
  engine_ = services_.makeEngine();
  GameReviewer::Events events;
  events.progress = [this](const ReviewProgress& progress) {
    pane_->showProgress(progress.done, progress.total, progress.remainingMs);
  };
  events.finished = [this](const std::vector<PositionVerdict>& verdicts) { finished(verdicts); };
  events.failed = [this](const std::string& text) { failed(text); };
  reviewer_ = std::make_unique<GameReviewer>(*engine_, std::move(events));
  refreshVisibility();
  reviewer_->start(line.start, line.moves, limits);
  refreshVisibility();
  return true;
}

void GameReviewDock::cancel() {
  if (reviewer_) reviewer_->cancel();
  pane_->hideProgress();
  refreshVisibility();
}

void GameReviewDock::finished(const std::vector<PositionVerdict>& verdicts) {
  pane_->hideProgress();
  // The reviewer is done with the engine; it goes once out of the engine's call.
  const MainLine line = mainLine();
  // The window stays usable during a review, and verdicts belong to positions of the reviewed
  // line. One move added to its end is enough to drop them: 40 moves reviewed against 41 now is a
  // mismatch. Changes inside variations do not matter here.
  if (WriteFen(line.start, false) != WriteFen(reviewedStart_, false) || !sameMoves(line.moves, reviewedMoves_)) {
    if (services_.warn) services_.warn("The game's moves changed during the review: it was not written into the game.");
    refreshVisibility();
    return;
  }
  const std::vector<ReviewedPly> plies = JudgeLine(line.start, line.moves, verdicts, services_.inBook);
  AnnotateGame(services_.controller->editRecord(), line, verdicts, plies);
  annotatedStart_ = WriteFen(line.start, false);
  annotatedMoves_ = line.moves;
  // No longer matches the revision last shown, so the refresh() below reads the review again even
  // if the board has not moved.
  shownRevision_ = ~std::uint64_t(0);
  if (services_.gameEdited) services_.gameEdited();
  refresh();
}

// Nothing has been written into the game at this point, so a review it already carried stays on
// show.
void GameReviewDock::failed(const std::string& text) {
  pane_->hideProgress();
  refreshVisibility();
  if (services_.warn) services_.warn(text + "\n\nThe review has stopped.");
}

void GameReviewDock::refresh() {
  const GameLog& log = services_.controller->gameLog();
  // The start is found by taking back the moves on the board: after every step, not only every change.
  if (log.revision() != shownRevision_ || log.index() != shownIndex_) {
    shownRevision_ = log.revision();
    shownIndex_ = log.index();
    const MainLine line = mainLine();
    review_ = ReviewInGame(line, log);
    // A game ended by its only move reads as reviewed without a score: it is not, unless reviewed here.
    if (review_ && !carriesReview(line)) review_.reset();
    showReview();
  }
  pane_->graph().setCurrentPly(boardPly());
  refreshVisibility();
}

void GameReviewDock::showReview() {
  if (!review_) {
    pane_->clearSummary();
    pane_->graph().clear();
    return;
  }
  const GameLog& log = services_.controller->gameLog();
  std::vector<double> chances;
  std::vector<QString> texts;
  const GameNode* node = nullptr;
  for (std::size_t i = 0; i < review_->whiteValues.size(); ++i) {
    // Value 0 belongs to the start and value i to the position after ply i, so three values are
    // labelled with the start, the first move and the second. The node is null at 0, which is why
    // 1 sets out from the root. The review must come from this same log, or the walk could run
    // past the last move.
    node = i == 0 ? nullptr : (i == 1 ? log.root().next() : node->next());
    // The graph is drawn from winning chances, while the texts keep the score itself.
    chances.push_back(WinningChances(review_->whiteValues[i]));
    texts.push_back(plyText(log, node, review_->whiteValues[i]));
  }
  pane_->graph().setEvaluations(std::move(chances), review_->judgements, std::move(texts));
  pane_->setSummary(ReviewSide(review_->game, WHITE), ReviewSide(review_->game, BLACK),
                    QString::fromStdString(TagValue(log.tags(), "White")),
                    QString::fromStdString(TagValue(log.tags(), "Black")));
}

void GameReviewDock::setShown(bool shown) {
  shown_ = shown;
  refreshVisibility();
}

// Both conditions are needed: switching the pane on leaves it hidden until a review runs or the
// game carries one, and switching it off hides it even during a review, which goes on running.
void GameReviewDock::refreshVisibility() { dock_->setVisible(shown_ && (running() || review_.has_value())); }

bool GameReviewDock::carriesReview(const MainLine& line) const {
  const GameLog& log = services_.controller->gameLog();
  if (ReadCommentEval(log.root().comment)) return true;
  for (const GameNode* node : line.nodes)
    if (ReadCommentEval(node->comment)) return true;
  // Until a review has finished here the remembered FEN is empty and matches no position.
  return WriteFen(line.start, false) == annotatedStart_ && sameMoves(line.moves, annotatedMoves_);
}

int GameReviewDock::boardPly() const {
  const GameLog& log = services_.controller->gameLog();
  const GameNode& node = log.currentNode();
  return onMainLine(node) ? node.ply() : -1;
}

void GameReviewDock::goToPly(int ply) {
  const GameLog& log = services_.controller->gameLog();
  const GameNode* node = &log.root();
  // Stops at the last move when the line is shorter than the ply asked for; ply 0 stays at the
  // start.
  for (int i = 0; i < ply && node->next(); ++i) node = node->next();
  goToNode(*services_.controller, *node);
  // The board may have refused (a take back refused): the graph shows where it is.
  pane_->graph().setCurrentPly(boardPly());
}

// Gathers the marked main-line moves in game order, then takes the nearest one strictly beyond the
// board's ply. With marks at plies 7, 12 and 20 and the board at 12, forward goes to 20 and back
// to 7.
bool GameReviewDock::stepToMistake(bool forward) {
  const GameLog& log = services_.controller->gameLog();
  std::vector<const GameNode*> marked;
  for (const GameNode* node = log.root().next(); node; node = node->next()) {
    if (JudgementOfMark(node->moveMark()) == MoveJudgement::None) continue;
    const bool white = log.whiteMoveAt(node->ply());
    if ((sides_ == MistakeSides::White && !white) || (sides_ == MistakeSides::Black && white)) continue;
    marked.push_back(node);
  }
  // Off the main line, the moves the board shares with it count.
  int here = boardPly();
  // If the board left the main line after ply 10, the search starts from 10: forward looks from
  // ply 11 on, and back from ply 9 down.
  if (here < 0) here = log.sharedMoves(*log.mainLineEnd());
  const GameNode* target = nullptr;
  if (forward) {
    for (const GameNode* node : marked)
      if (node->ply() > here) {
        target = node;
        break;
      }
  } else {
    // Walked from the end, so the first match is the closest earlier mark, not the first of the
    // game.
    for (auto it = marked.rbegin(); it != marked.rend(); ++it)
      if ((*it)->ply() < here) {
        target = *it;
        break;
      }
  }
  if (!target) return false;
  goToNode(*services_.controller, *target);
  return true;
}

} // namespace tarn
