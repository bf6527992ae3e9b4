#pragma once

// Choosing a game of a PGN file in the Select Game browser, and the
// browser's memory between uses: the file last browsed, its list, the
// filter and the order. Next game and Previous game step through that list
// as the browser last showed it.

#include "game/GameDisplay.h"
#include "game/GameListQuery.h"
#include "platform/FileStamp.h"

#include <QSize>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace tarn {

class QtTaskPoster;

struct GameBrowserState {
  std::filesystem::path file; // absolute; empty before the first browse
  std::optional<FileStamp> stamp;
  std::shared_ptr<GameIndex> index;
  bool complete = false; // the whole file was read
  GameFilter filter;
  GameOrder order;
  std::vector<std::uint32_t> rows; // the games listed when the browser closed, in its order

  // Whether the state holds the whole list of the file as it is on disk now.
  bool holdsWholeFile(const std::filesystem::path& file) const;
  // Whether the state is about that file, whatever its list.
  bool isAbout(const std::filesystem::path& file) const;
};

// Where the browser opens and what it keeps.
struct GameBrowserSetup {
  QWidget* parent = nullptr;
  std::filesystem::path cacheFolder; // where read lists are kept (the program's folder); empty keeps none
  QtTaskPoster* poster = nullptr;    // held while the browser is open; may be null
  int currentGame = 0;               // the current game's place in this file (from 1), selected; 0 for none
  QSize* size = nullptr;             // the browser's size, used and updated when given
};

// Lets the person choose a game of the PGN file. A file of at most one game
// needs no choice: a small one is answered without the browser, a large one
// as soon as it has been read. The chosen game's offset is -1 on
// Cancel. The state keeps the file's list, the filter and the order.
ChosenGame browseGameFile(const std::filesystem::path& file, GameBrowserState& state, const GameBrowserSetup& setup);

// Lets the person choose one of the games of PGN text held in memory (a
// paste) in the same browser, its list read at once; at most one game needs no choice.
ChosenGame browseGameText(const std::string& text, const GameBrowserSetup& setup);

// The game beside the current one (place from 1 in the file) in the state's
// list: the next when `forward`, else the previous. Nothing when the state
// is not the file's or the current game has no neighbour there.
std::optional<ChosenGame> neighbourGame(const GameBrowserState& state, const std::filesystem::path& file,
                                        int currentGame, bool forward);

// The state for the file, read here and now (from the kept list when there
// is one): for Next game on a file never browsed, or changed since. A state
// about the same file keeps its filter and order; another starts in file order.
bool readGameFileList(const std::filesystem::path& file, const std::filesystem::path& cacheFolder,
                      GameBrowserState& state);

} // namespace tarn
