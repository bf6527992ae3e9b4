#pragma once

// Everything the game controller shows or asks: the board, the panel lines,
// the status text, the clocks, the animations, message boxes and dialogs.
// The window implements it; tarn-cli prints; tests record. Every call comes
// on the thread that owns the controller.

#include "board/Move.h"
#include "board/Position.h"
#include "engine/SearchStats.h"
#include "platform/MessageSink.h"
#include "settings/PlayerSettings.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ios>
#include <optional>
#include <string>
#include <vector>

namespace tarn {

// A game chosen from a file's list: the offset of its first tag (-1 when
// none was chosen), its place in the list (from 1) and the games listed.
struct ChosenGame {
  std::streamoff offset = 0;
  int number = 1;
  int count = 0;
};

class GameDisplay {
public:
  virtual ~GameDisplay() = default;

  virtual void showBoard(const Position& position) = 0;
  virtual void showCaptions(const Players& players) = 0;
  // The search line: depth, nodes, score / 64, best line text, elapsed seconds.
  virtual void showSearchLine(const SearchStats& stats) = 0;
  // A new best line of the running foreground search (its running figures,
  // no time yet): the window shows it in the status bar and the search
  // lines, and plays it on the small board. By default, the search line.
  virtual void showBestLine(const SearchStats& progress) { showSearchLine(progress); }
  // The running node count of a foreground search.
  virtual void showNodes(std::uint64_t /*nodes*/) {}
  // The position changed other than by the move of the line shown (a take
  // back, a replay, another game): the best line, the search figures and the
  // small board's line are of a position no longer on the board.
  virtual void clearSearchInfo() {}
  // The last move's notation and its index in the game record (0: none).
  virtual void showLastMove(const std::string& moveText, int index) = 0;
  // The message line: a result, or the opening name.
  virtual void showMessageLine(const std::string& text) = 0;
  // The game has ended and its record holds the result: what keeps or lists the game follows.
  virtual void gameEnded() {}
  virtual void setStatusText(const std::string& text) = 0;
  // The platform's exclamation beep, once per move made in the game.
  virtual void beep() {}
  // Redraws of the clocks and of the small board (when those are shown).
  virtual void showClocks() {}
  virtual void showSecondBoard() {}

  // The chess clock.
  virtual void clockSwitchTo(int /*side*/) {}
  virtual void clockStop() {}
  virtual void clockReset() {}

  // The move animation (one move sliding, forwards or backwards) and the
  // best-line animation on the small board.
  virtual void startMoveAnimation(const Position& /*position*/, const Move& /*move*/, bool /*forward*/) {}
  virtual bool moveAnimationRunning() const { return false; }
  virtual void stopMoveAnimation() {}
  virtual void startLineAnimation(const Position& /*position*/, const std::vector<Move>& /*moves*/) {}
  virtual bool lineAnimationRunning() const { return false; }
  // Stops the line animation and waits at most `milliseconds` for it.
  virtual void stopLineAnimation(std::uint32_t /*milliseconds*/) {}
  // Runs `then` on the owner's thread once the move animation has ended or
  // `milliseconds` have passed, whichever comes first. Never blocks.
  virtual void afterMoveAnimation(std::uint32_t milliseconds, std::function<void()> then) = 0;

  // A wait cursor around long work on the owner's thread (scanning a big game file).
  virtual void beginWait() {}
  virtual void endWait() {}

  // A modal message box; returns the button pressed.
  virtual MessageAnswer messageBox(const std::string& text, const std::string& caption, MessageButtons buttons,
                                   MessageIcon icon) = 0;
  // The Select players dialog over the given players; false on Cancel.
  virtual bool selectPlayers(Players& players) = 0;
  // The Select Game dialog over the descriptions of a file's games, in file
  // order, the first one selected: the index chosen, or -1 on Cancel. A
  // display without the dialog takes the first game.
  virtual int selectGame(const std::vector<std::string>& /*descriptions*/) { return 0; }
  // The Select Game browser over the PGN file at path: the game chosen
  // (offset -1 on Cancel), or nothing when this display has no browser; the
  // file's games are then listed by the caller and offered to selectGame.
  virtual std::optional<ChosenGame> browseGameFile(const std::filesystem::path& /*path*/) { return std::nullopt; }
  // The same browser over PGN text held in memory (pasted).
  virtual std::optional<ChosenGame> browseGameText(const std::string& /*text*/) { return std::nullopt; }
};

} // namespace tarn
