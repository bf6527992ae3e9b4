/*
 * Passes the game's display calls on to the board view, the clock, the status text and the modal
 * dialogs. It runs two animators: one plays single moves on the main board, the other repeats the
 * best line on the small one. The view is handed the clock and both animations once, in the
 * constructor, and callbacks ask it to repaint when they change. During a search showBestLine
 * refreshes the figures and restarts the small board only when the line begins differently;
 * clearSearchInfo puts all of that back to its idle state.
 */
#include "ui/WindowDisplay.h"

#include "game/AnalysisLine.h"
#include "platform/Clock.h"
#include "settings/IniSettings.h"
#include "ui/BoardView.h"
#include "ui/GameBrowser.h"
#include "ui/MenuTable.h"
#include "ui/PanelText.h"
#include "ui/QtMessageSink.h"
#include "ui/QtTaskPoster.h"
#include "ui/SelectPlayersDialog.h"

#include <QApplication>
#include <QGuiApplication>

namespace tarn {

namespace {

constexpr int CLOCK_PERIOD_MS = 1000;
// A new best line restarts the small board unless it begins as the line shown last.
constexpr std::size_t SAME_LINE_PREFIX = 3;

// Only the first three characters are compared: after "e4 c5" the line "e4 e5" does not restart,
// while "d4 d5" does. An empty text on either side counts as a restart.
bool restartsLine(const std::string& last, const std::string& next) {
  return last.empty() || next.empty() || last.compare(0, SAME_LINE_PREFIX, next, 0, SAME_LINE_PREFIX) != 0;
}

// The line ends at the first null move, or after BEST_LINE_MOVES entries when the array is full.
std::vector<Move> lineOf(const SearchStats& stats) {
  std::vector<Move> line;
  for (int i = 0; i < BEST_LINE_MOVES && !stats.best_line[i].isNull(); ++i) line.push_back(stats.best_line[i]);
  return line;
}

} // namespace

// The view receives pointers to members and callbacks that hold this, so the object must stay at
// one address and the view must not use them once it is gone.
WindowDisplay::WindowDisplay(QWidget& window, BoardView& view, QtTaskPoster& poster, const IniSettings& settings,
                             std::function<void(const std::string&)> setStatusText)
    : window_(window), view_(view), poster_(poster), settings_(settings), setStatusText_(std::move(setStatusText)),
      clock_(&TickCentiseconds), moveAnimator_([&view] { view.update(); }), lineAnimator_([&view] { view.update(); }) {
  clock_.setOnShow([&view] { view.update(); });
  // Until the game starts a side's clock, none runs.
  clock_.stop();
  view_.setClock(&clock_);
  view_.setAnimations(&moveAnimator_.animation(), &lineAnimator_.animation());
  view_.setBusy([this] { return moveAnimator_.running(); });
  view_.setLayoutChanged([this] {
    moveAnimator_.setSquareSize(view_.mainDrawer().squareWidth());
    lineAnimator_.setSquareSize(view_.smallDrawer().squareWidth());
  });
  // The callback above covers later layout changes only, so the present square sizes are handed
  // over once here.
  moveAnimator_.setSquareSize(view_.mainDrawer().squareWidth());
  lineAnimator_.setSquareSize(view_.smallDrawer().squareWidth());
  // The timer keeps running while the clocks are hidden; the setting is tested at each timeout and
  // merely skips the tick.
  QObject::connect(&clockTimer_, &QTimer::timeout, [this] {
    if (settings_.displayClocks) clock_.tick();
  });
  clockTimer_.start(CLOCK_PERIOD_MS);
}

void WindowDisplay::showBoard(const Position& position) { view_.showPosition(position); }

void WindowDisplay::showCaptions(const Players& players) {
  view_.setCaptions(players[WHITE].name, players[BLACK].name);
}

// The elapsed figure is divided by 100 and its fraction dropped: 1250 is shown as 12.
void WindowDisplay::showSearchLine(const SearchStats& stats) {
  view_.setSearchInfo(stats.depth, stats.num_nodes, searchScoreText(view_.shownPosition(), stats),
                      int(stats.elapsed / 100));
}

void WindowDisplay::showBestLine(const SearchStats& progress) {
  const std::string line = progress.best_line_text;
  setStatusText("Best line: " + line);
  // While the search runs the time is left out: line 6 shows the nodes alone.
  view_.setSearchInfo(progress.depth, progress.num_nodes, searchScoreText(view_.shownPosition(), progress), 0);
  // Compared before lastBestLine_ is overwritten. The text is remembered even without a restart,
  // so the next line is measured against the newest one, while the small board may still be
  // playing an earlier continuation.
  if (restartsLine(lastBestLine_, line)) startLineAnimation(view_.shownPosition(), lineOf(progress));
  lastBestLine_ = line;
}

// Forgetting the last line matters as much as stopping the animator: otherwise a next search
// opening with the same move would not start the small board again.
void WindowDisplay::clearSearchInfo() {
  lineAnimator_.stop();
  lastBestLine_.clear();
  view_.setSearchInfo(0, 0, WhiteScoreText(0, WHITE), 0);
  setStatusText(std::string(READY_TEXT));
}

void WindowDisplay::showNodes(std::uint64_t nodes) { view_.setNodeCount(nodes); }

void WindowDisplay::showLastMove(const std::string& moveText, int index) {
  view_.setLastMove(moveText, index);
  if (movesChanged_) movesChanged_();
}

void WindowDisplay::gameEnded() {
  if (movesChanged_) movesChanged_();
}

void WindowDisplay::showMessageLine(const std::string& text) { view_.setMessageLine(text); }

void WindowDisplay::setStatusText(const std::string& text) { setStatusText_(text); }

void WindowDisplay::beep() { QApplication::beep(); }

void WindowDisplay::showClocks() { view_.update(); }

void WindowDisplay::clockSwitchTo(int side) {
  clock_.switchTo(side);
  clockChanged();
}

void WindowDisplay::clockStop() {
  // The time up to now counts: the clock stops between moves too, not only at the end.
  clock_.pause();
  clock_.stop();
  clockChanged();
}

void WindowDisplay::clockReset() {
  clock_.resetClocks();
  clockChanged();
}

void WindowDisplay::clockChanged() {
  if (clockChanged_) clockChanged_();
}

// A null move is ignored and leaves a running animation alone. With forward false the move is
// played backward. The request has to be set before start.
void WindowDisplay::startMoveAnimation(const Position& position, const Move& move, bool forward) {
  if (move.isNull()) return;
  AnimationRequest request;
  request.position = position;
  request.moves = {move};
  request.backward = !forward;
  moveAnimator_.request(request);
  moveAnimator_.start();
}

bool WindowDisplay::moveAnimationRunning() const { return moveAnimator_.running(); }

void WindowDisplay::stopMoveAnimation() { moveAnimator_.stop(); }

// Does nothing when the setting is off or there are no moves; an animation already running is then
// left as it is.
void WindowDisplay::startLineAnimation(const Position& position, const std::vector<Move>& moves) {
  if (!settings_.bestLineAnimation || moves.empty()) return;
  AnimationRequest request;
  request.position = position;
  request.moves = moves;
  request.repeat = true;
  lineAnimator_.request(request);
  lineAnimator_.start();
}

bool WindowDisplay::lineAnimationRunning() const { return lineAnimator_.running(); }

// The animation runs on this thread and stops at once: there is nothing to wait for.
void WindowDisplay::stopLineAnimation(std::uint32_t) { lineAnimator_.stop(); }

// The callback is moved out when the animator calls it, hence the mutable lambda, which is good
// for one run.
void WindowDisplay::afterMoveAnimation(std::uint32_t milliseconds, std::function<void()> then) {
  // Posted, so that it runs as a task of its own (and waits while a dialog is open).
  moveAnimator_.whenEnded(milliseconds, [this, then = std::move(then)]() mutable { poster_.post(std::move(then)); });
}

// Qt stacks override cursors, so each beginWait needs its own endWait before the normal cursor
// returns.
void WindowDisplay::beginWait() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }

void WindowDisplay::endWait() { QGuiApplication::restoreOverrideCursor(); }

MessageAnswer WindowDisplay::messageBox(const std::string& text, const std::string& caption, MessageButtons buttons,
                                        MessageIcon icon) {
  return showMessageBox(&window_, &poster_, text, caption, buttons, icon);
}

// The posted tasks are held until this function returns, which spans the whole dialog. The engine
// names are asked for at each opening, and the list is empty when no provider is set. The tarn::
// prefix is needed because the member hides the free function of that name.
bool WindowDisplay::selectPlayers(Players& players) {
  HeldTasks held(poster_);
  return tarn::selectPlayers(&window_, players, engineNames_ ? engineNames_() : QStringList());
}

std::optional<ChosenGame> WindowDisplay::browseGameText(const std::string& text) {
  GameBrowserSetup setup;
  setup.parent = &window_;
  setup.poster = &poster_;
  return tarn::browseGameText(text, setup);
}

// Without a browser set the answer is the same empty result as when there is no chosen game.
std::optional<ChosenGame> WindowDisplay::browseGameFile(const std::filesystem::path& path) {
  if (!gameBrowser_) return std::nullopt;
  return gameBrowser_(path);
}

} // namespace tarn
