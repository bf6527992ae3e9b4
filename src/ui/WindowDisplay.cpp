#include "ui/WindowDisplay.h"

#include "ui/BoardView.h"
#include "ui/QtMessageSink.h"
#include "ui/QtTaskPoster.h"
#include "ui/SelectGameDialog.h"

#include <QApplication>
#include <QGuiApplication>

namespace tarn {

WindowDisplay::WindowDisplay(QWidget& window, BoardView& view, QtTaskPoster& poster,
                             std::function<void(const std::string&)> setStatusText)
    : window_(window), view_(view), poster_(poster), setStatusText_(std::move(setStatusText)) {}

void WindowDisplay::showBoard(const Position& position) { view_.showPosition(position); }

void WindowDisplay::showCaptions(const Players& players) {
  view_.setCaptions(players[WHITE].name, players[BLACK].name);
}

void WindowDisplay::showSearchLine(const SearchStats& stats) {
  view_.setSearchInfo(stats.depth, stats.num_nodes, stats.score / 64.0, int(stats.elapsed / 100));
}

void WindowDisplay::showNodes(std::uint64_t nodes) { view_.setNodeCount(nodes); }

void WindowDisplay::showLastMove(const std::string& moveText, int index) { view_.setLastMove(moveText, index); }

void WindowDisplay::showMessageLine(const std::string& text) { view_.setMessageLine(text); }

void WindowDisplay::setStatusText(const std::string& text) { setStatusText_(text); }

void WindowDisplay::beep() { QApplication::beep(); }

// Moves are not animated yet: what follows a move runs as soon as the window is idle.
void WindowDisplay::afterMoveAnimation(std::uint32_t, std::function<void()> then) { poster_.post(std::move(then)); }

void WindowDisplay::beginWait() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }

void WindowDisplay::endWait() { QGuiApplication::restoreOverrideCursor(); }

MessageAnswer WindowDisplay::messageBox(const std::string& text, const std::string& caption, MessageButtons buttons,
                                        MessageIcon icon) {
  return showMessageBox(&window_, &poster_, text, caption, buttons, icon);
}

// The players dialog comes with the settings dialogs; until then the players stay.
bool WindowDisplay::selectPlayers(Players&) { return false; }

int WindowDisplay::selectGame(const std::vector<std::string>& descriptions) {
  return chooseGame(&window_, descriptions, &poster_);
}

} // namespace tarn
