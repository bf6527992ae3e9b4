/*
 * Runs the browser for a PGN file or text and turns the selection into a ChosenGame. A file's list
 * comes from the caller's state if its stamp still matches, from a read on the spot if the file is
 * small, or from a loader that fills the open dialog batch by batch. When the dialog closes, its
 * list, filter, order and rows go back into the state, where neighbourGame finds the game before
 * or after the current one. The index counts games from 0, callers count from 1.
 */
#include "ui/GameBrowser.h"

#include "game/GameIndexCache.h"
#include "game/GameIndexer.h"
#include "ui/GameBrowserDialog.h"
#include "ui/GameListLoader.h"
#include "ui/GameListModel.h"
#include "ui/QtTaskPoster.h"

#include <QCoreApplication>

#include <algorithm>
#include <fstream>
#include <numeric>

namespace tarn {

namespace {

// A file this small is read before anything is shown: at most a few
// milliseconds, and a file of one game then needs no browser at all.
constexpr std::uintmax_t SMALL_FILE_BYTES = 1 << 20;

// Normalising makes "games/../a.pgn" and "a.pgn" compare equal in the state. It works on the text
// of the path alone, so links are not resolved. If the absolute path cannot be had, the given one
// is normalised instead.
std::filesystem::path absolutePath(const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(file, error);
  return (error ? file : absolute).lexically_normal();
}

QString translated(const char* text) { return QCoreApplication::translate("GameBrowser", text); }

// The chosen game as the loader takes it. A list still being read counts
// at least two games: more may follow the ones found.
ChosenGame chosenGame(const GameIndex& index, std::uint32_t game, bool complete) {
  // `game` must be a valid place in the index, counted from 0. Game 0 of a list with one entry
  // gets number 1, and count 2 while the list is incomplete.
  ChosenGame chosen;
  chosen.offset = std::streamoff(index[game].offset);
  chosen.number = int(game) + 1;
  chosen.count = complete ? int(index.size()) : std::max(int(index.size()), 2);
  return chosen;
}

// No choice to make: the only game, or the file's start when no game is listed.
ChosenGame onlyGame(const GameIndex& index) {
  ChosenGame only;
  only.count = int(index.size());
  if (only.count == 1) only.offset = std::streamoff(index[0].offset);
  return only;
}

void setWholeList(GameBrowserState& state, const std::filesystem::path& file, const std::optional<FileStamp>& stamp,
                  GameIndex index) {
  // The whole state is replaced, filter and order included, so a caller that wants to keep those
  // must copy them first. The rows become 0, 1, 2 and so on, which is file order without a filter.
  state = GameBrowserState{};
  state.file = file;
  state.stamp = stamp;
  state.index = std::make_shared<GameIndex>(std::move(index));
  state.complete = true;
  state.rows.resize(state.index->size());
  std::iota(state.rows.begin(), state.rows.end(), 0u);
}

// Reads the list of a file here and now; false when the file cannot be read.
bool readNow(const std::filesystem::path& file, const std::optional<FileStamp>& stamp,
             const std::filesystem::path& cacheFolder, GameBrowserState& state) {
  // Both failures return before setWholeList, so the state keeps its former list when the file
  // cannot be read.
  if (!stamp) return false;
  const std::filesystem::path cacheFile = cacheFolder.empty() ? cacheFolder : GameIndexCachePath(cacheFolder, file);
  if (!cacheFile.empty()) {
    if (std::optional<GameIndex> kept = LoadGameIndex(cacheFile, file, *stamp)) {
      setWholeList(state, file, stamp, std::move(*kept));
      return true;
    }
  }
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) return false;
  // The stamp was taken before this read. The list is kept on disk only if the file still has that
  // stamp afterwards, since a file changed meanwhile would leave a list that does not belong to
  // its stamp.
  GameIndex index = IndexGameStream(in);
  // Small files are quicker to read again than to keep.
  if (!cacheFile.empty() && stamp->size > SMALL_FILE_BYTES && stampOf(file) == stamp)
    SaveGameIndex(cacheFile, file, *stamp, index);
  setWholeList(state, file, stamp, std::move(index));
  return true;
}

} // namespace

bool GameBrowserState::holdsWholeFile(const std::filesystem::path& path) const {
  // The disk is asked last, once the state is known to hold a complete list of this very file.
  return complete && index && stamp && isAbout(path) && stampOf(file) == stamp;
}

bool GameBrowserState::isAbout(const std::filesystem::path& path) const {
  return !file.empty() && file == absolutePath(path);
}

// The state is written back even on Cancel, while the answer then has offset -1. A list of at most
// one game is answered by onlyGame, before the dialog opens or as soon as the loader ends.
ChosenGame browseGameFile(const std::filesystem::path& path, GameBrowserState& state, const GameBrowserSetup& setup) {
  const std::filesystem::path file = absolutePath(path);
  const std::optional<FileStamp> stamp = stampOf(file);
  bool listed = state.holdsWholeFile(file);
  if (!listed && stamp && stamp->size <= SMALL_FILE_BYTES) listed = readNow(file, stamp, setup.cacheFolder, state);
  if (listed && state.index->size() <= 1) return onlyGame(*state.index);

  // A known list is shared with the dialog, not copied. Otherwise the dialog starts empty and the
  // loader's batches fill it.
  GameBrowserDialog dialog(listed ? state.index : std::make_shared<GameIndex>(), setup.parent);
  if (listed) dialog.restore(state.filter, state.order);
  if (setup.size && setup.size->isValid()) dialog.useRememberedSize(*setup.size);
  // Comes after restore, so that the game is sought among the filtered rows. If the filter leaves
  // it out, the selection stays as it is.
  if (listed && setup.currentGame > 0) dialog.selectGame(std::uint32_t(setup.currentGame - 1));

  // These live as long as the loader, whose handlers use them.
  bool readWhole = listed;
  bool currentShown = setup.currentGame <= 0;
  bool noChoice = false; // a large file that held one game or none: no browser after all
  // Declared after the flags its handlers capture by reference, so it is destroyed before them on
  // every way out.
  std::unique_ptr<GameListLoader> loader;
  if (!listed) {
    loader = std::make_unique<GameListLoader>(file, setup.cacheFolder);
    dialog.setReading(true);
    loader->start(
        [&dialog, &currentShown, &setup](GameIndexBatch&& batch, const IndexProgress& progress) {
          dialog.append(std::move(batch), progress);
          // Current game 12 is selected once twelve games have arrived, as index 11. The flag
          // makes this happen once, so that later batches do not pull the selection back from
          // where the person has moved it.
          if (!currentShown && dialog.model()->gameIndex().size() >= std::size_t(setup.currentGame)) {
            currentShown = true;
            dialog.selectGame(std::uint32_t(setup.currentGame - 1));
          }
        },
        [&dialog, &readWhole, &noChoice](const std::string& failure) {
          readWhole = failure.empty();
          if (readWhole && dialog.model()->gameIndex().size() <= 1) {
            noChoice = true;
            dialog.accept();
            return;
          }
          if (failure == GameListLoader::STOPPED)
            dialog.readingEnded(translated("Reading stopped: the games after these are not listed."));
          else
            dialog.readingEnded(QString::fromStdString(failure));
        });
    QObject::connect(&dialog, &GameBrowserDialog::stopRequested, loader.get(), &GameListLoader::stop);
  }

  std::optional<HeldTasks> held;
  if (setup.poster) held.emplace(*setup.poster);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  if (setup.size) *setup.size = dialog.size();
  const std::optional<std::uint32_t> selected = dialog.selectedGame();
  // The loader's own stamp belongs to the list it read, and must be fetched before the loader is
  // destroyed.
  const std::optional<FileStamp> readStamp = loader ? loader->stamp() : stamp;
  loader.reset();

  // The list stays for Next game and Previous game, and for the next browse.
  const GameListModel& model = *dialog.model();
  state.file = file;
  state.stamp = readStamp;
  state.index = model.sharedIndex();
  state.complete = readWhole;
  state.filter = model.filter();
  state.order = model.order();
  state.rows = model.rows();
  // Games that arrived after the last relisting are in the index but not yet in the rows, for
  // instance when the dialog closes in the middle of reading. The rows are then worked out afresh.
  if (model.needsRelist()) state.rows = ListGames(*state.index, state.filter, state.order);

  // Tested before the selection, because a file without games leaves nothing selected and would
  // otherwise be answered like Cancel.
  if (noChoice) return onlyGame(*state.index);
  if (!accepted || !selected) {
    ChosenGame none;
    none.offset = -1;
    return none;
  }
  return chosenGame(*state.index, *selected, readWhole);
}

// No state is kept for pasted text. Of the setup only the parent and the poster are used.
ChosenGame browseGameText(const std::string& text, const GameBrowserSetup& setup) {
  auto index = std::make_shared<GameIndex>(IndexGames(text));
  if (index->size() <= 1) return onlyGame(*index);
  GameBrowserDialog dialog(index, setup.parent);
  std::optional<HeldTasks> held;
  if (setup.poster) held.emplace(*setup.poster);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  const std::optional<std::uint32_t> selected = dialog.selectedGame();
  if (!accepted || !selected) {
    ChosenGame none;
    none.offset = -1;
    return none;
  }
  return chosenGame(*index, *selected, true);
}

std::optional<ChosenGame> neighbourGame(const GameBrowserState& state, const std::filesystem::path& path,
                                        int currentGame, bool forward) {
  const std::filesystem::path file = absolutePath(path);
  // A changed stamp means the stored offsets may no longer point at the starts of games, so no
  // neighbour is given.
  if (!state.index || state.file != file || !state.stamp || stampOf(file) != state.stamp || currentGame <= 0)
    return std::nullopt;
  const auto current = std::uint32_t(currentGame - 1);
  const auto at = std::find(state.rows.begin(), state.rows.end(), current);
  if (at != state.rows.end()) {
    if (forward ? at + 1 == state.rows.end() : at == state.rows.begin()) return std::nullopt;
    // The step follows the browser's order, not the file's: with rows 4, 0, 7 and current game 1
    // (index 0), forward gives index 7, that is game 8.
    return chosenGame(*state.index, forward ? *(at + 1) : *(at - 1), state.complete);
  }
  // A game the filter leaves out steps through the file in its order.
  if (forward ? std::size_t(current) + 1 >= state.index->size() : current == 0) return std::nullopt;
  return chosenGame(*state.index, forward ? current + 1 : current - 1, state.complete);
}

bool readGameFileList(const std::filesystem::path& path, const std::filesystem::path& cacheFolder,
                      GameBrowserState& state) {
  const std::filesystem::path file = absolutePath(path);
  // Filter and order are copied before readNow, which resets them when it succeeds. For the same
  // file they are put back and the rows listed again to match. For another file the defaults and
  // file order stay.
  const bool sameFile = state.isAbout(file);
  const GameFilter filter = state.filter;
  const GameOrder order = state.order;
  if (!readNow(file, stampOf(file), cacheFolder, state)) return false;
  if (sameFile) {
    state.filter = filter;
    state.order = order;
    state.rows = ListGames(*state.index, filter, order);
  }
  return true;
}

} // namespace tarn
