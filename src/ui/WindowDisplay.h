#pragma once

// What the game shows, shown in the window: the board view's squares and
// panel lines, the status bar's message pane, beeps, message boxes and the
// game dialogs. Every call comes on the window's thread (the controller
// lives there; workers post to it). Every dialog runs with the posted tasks
// held, so no search completion runs inside the command that opened it.

#include "game/GameDisplay.h"
#include "ui/Animator.h"
#include "ui/ChessClock.h"

#include <QStringList>
#include <QTimer>

#include <functional>
#include <string>

class QWidget;

namespace tarn {

class BoardView;
class IniSettings;
class QtTaskPoster;

class WindowDisplay final : public GameDisplay {
public:
  // setStatusText: puts a text into the status bar's message pane. The
  // settings say what is shown (clocks, the small board); all outlive the display.
  WindowDisplay(QWidget& window, BoardView& view, QtTaskPoster& poster, const IniSettings& settings,
                std::function<void(const std::string&)> setStatusText);

  void showBoard(const Position& position) override;
  void showCaptions(const Players& players) override;
  void showSearchLine(const SearchStats& stats) override;
  void showBestLine(const SearchStats& progress) override;
  void showNodes(std::uint64_t nodes) override;
  void showLastMove(const std::string& moveText, int index) override;
  void gameEnded() override;
  void showMessageLine(const std::string& text) override;
  void setStatusText(const std::string& text) override;
  void beep() override;
  void clearSearchInfo() override;
  void showClocks() override;
  void clockSwitchTo(int side) override;
  void clockStop() override;
  void clockReset() override;
  void startMoveAnimation(const Position& position, const Move& move, bool forward) override;
  bool moveAnimationRunning() const override;
  void stopMoveAnimation() override;
  void startLineAnimation(const Position& position, const std::vector<Move>& moves) override;
  bool lineAnimationRunning() const override;
  void stopLineAnimation(std::uint32_t milliseconds) override;
  void afterMoveAnimation(std::uint32_t milliseconds, std::function<void()> then) override;
  void beginWait() override;
  void endWait() override;
  MessageAnswer messageBox(const std::string& text, const std::string& caption, MessageButtons buttons,
                           MessageIcon icon) override;
  bool selectPlayers(Players& players) override;
  // The outside engines Select players offers besides Tarn.
  void setEngineNames(std::function<QStringList()> names) { engineNames_ = std::move(names); }
  std::optional<ChosenGame> browseGameFile(const std::filesystem::path& path) override;
  std::optional<ChosenGame> browseGameText(const std::string& text) override;
  // The Select Game browser the window runs for a file; without it files get the simple list.
  void setGameBrowser(std::function<ChosenGame(const std::filesystem::path&)> browser) {
    gameBrowser_ = std::move(browser);
  }

  ChessClock& clock() { return clock_; }
  const Animator& moveAnimator() const { return moveAnimator_; }
  const Animator& lineAnimator() const { return lineAnimator_; }
  Animator& moveAnimator() { return moveAnimator_; }
  Animator& lineAnimator() { return lineAnimator_; }
  // Called after every change of the clocks' state (the Clock menu follows it).
  void setClockChanged(std::function<void()> clockChanged) { clockChanged_ = std::move(clockChanged); }
  // Called after the moves on the board changed (every showLastMove) and when the game ends: the move list and the kept
  // game follow.
  void setMovesChanged(std::function<void()> movesChanged) { movesChanged_ = std::move(movesChanged); }

private:
  void clockChanged();

  QWidget& window_;
  BoardView& view_;
  QtTaskPoster& poster_;
  const IniSettings& settings_;
  std::function<ChosenGame(const std::filesystem::path&)> gameBrowser_;
  std::function<void(const std::string&)> setStatusText_;
  std::function<void()> clockChanged_;
  std::function<QStringList()> engineNames_;
  std::function<void()> movesChanged_;
  ChessClock clock_;
  QTimer clockTimer_; // shows the running clock once a second
  Animator moveAnimator_;
  Animator lineAnimator_;
  std::string lastBestLine_; // the best line shown last, for the restart rule of the small board
};

} // namespace tarn
