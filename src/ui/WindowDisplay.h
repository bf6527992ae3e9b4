#pragma once

// What the game shows, shown in the window: the board view's squares and
// panel lines, the status bar's message pane, beeps, message boxes and the
// game dialogs. Every call comes on the window's thread (the controller
// lives there; workers post to it). Every dialog runs with the posted tasks
// held, so no search completion runs inside the command that opened it.

#include "game/GameDisplay.h"

#include <functional>
#include <string>

class QWidget;

namespace tarn {

class BoardView;
class QtTaskPoster;

class WindowDisplay final : public GameDisplay {
public:
  // setStatusText: puts a text into the status bar's message pane.
  WindowDisplay(QWidget& window, BoardView& view, QtTaskPoster& poster,
                std::function<void(const std::string&)> setStatusText);

  void showBoard(const Position& position) override;
  void showCaptions(const Players& players) override;
  void showSearchLine(const SearchStats& stats) override;
  void showNodes(std::uint64_t nodes) override;
  void showLastMove(const std::string& moveText, int index) override;
  void showMessageLine(const std::string& text) override;
  void setStatusText(const std::string& text) override;
  void beep() override;
  void afterMoveAnimation(std::uint32_t milliseconds, std::function<void()> then) override;
  void beginWait() override;
  void endWait() override;
  MessageAnswer messageBox(const std::string& text, const std::string& caption, MessageButtons buttons,
                           MessageIcon icon) override;
  bool selectPlayers(Players& players) override;
  int selectGame(const std::vector<std::string>& descriptions) override;

private:
  QWidget& window_;
  BoardView& view_;
  QtTaskPoster& poster_;
  std::function<void(const std::string&)> setStatusText_;
};

} // namespace tarn
