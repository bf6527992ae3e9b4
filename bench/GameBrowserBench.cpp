// The Select Game browser in a window on a real PGN file: how soon its
// first rows are drawn, how long until the whole file is listed, what the
// list costs in resident memory above the window without it, how long a
// filter on a player's name takes, and how soon a second opening of the
// unchanged file lists every game from the index kept by the first.
// A plain Qt program (no benchmark library), run on the real file once as a
// person opening it meets it; bench/game-list.sh runs it beside wc -l.
//
// usage: game-browser-bench FILE PLAYER   (QT_QPA_PLATFORM=offscreen works)

#include "game/GameListQuery.h"
#include "ui/GameBrowserDialog.h"
#include "ui/GameListLoader.h"
#include "ui/GameListModel.h"

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>

#include <unistd.h>

namespace {

using namespace tarn;
using Clock = std::chrono::steady_clock;

constexpr int EXIT_BAD_INPUT = 2;
constexpr int EVENT_WAIT_MS = 20;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Resident memory not shared with other processes (the program's code and
// libraries are shared), from /proc/self/statm.
std::size_t ownResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t size = 0, resident = 0, shared = 0;
  statm >> size >> resident >> shared;
  return (resident - shared) * std::size_t(sysconf(_SC_PAGESIZE));
}

struct Opening {
  double firstRowsMs = 0;
  double wholeMs = 0;
  std::size_t games = 0;
};

// Opens the browser on the file as the window does and waits until the
// whole file is listed; the dialog stays for the caller's measures.
Opening open(QApplication& app, QWidget& window, const std::filesystem::path& file,
             const std::filesystem::path& cacheFolder, std::unique_ptr<GameBrowserDialog>& dialog) {
  Opening opening;
  const Clock::time_point start = Clock::now();
  dialog = std::make_unique<GameBrowserDialog>(std::make_shared<GameIndex>(), &window);
  auto loader = std::make_unique<GameListLoader>(file, cacheFolder);
  dialog->setReading(true);
  bool ended = false;
  GameBrowserDialog* shown = dialog.get();
  loader->start(
      [shown](GameIndexBatch&& batch, const IndexProgress& progress) { shown->append(std::move(batch), progress); },
      [shown, &ended](const std::string& failure) {
        ended = true;
        shown->readingEnded(QString::fromStdString(failure));
      });
  dialog->show();
  bool drawn = false;
  while (!ended) {
    app.processEvents(QEventLoop::WaitForMoreEvents, EVENT_WAIT_MS);
    if (!drawn && dialog->model()->rowCount() > 0) {
      // Drawn now, as the window's next paint would draw it.
      dialog->table()->viewport()->repaint();
      opening.firstRowsMs = millisecondsSince(start);
      drawn = true;
    }
  }
  opening.wholeMs = millisecondsSince(start);
  if (!drawn) opening.firstRowsMs = opening.wholeMs;
  opening.games = dialog->model()->gameIndex().size();
  loader.reset();
  return opening;
}

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: game-browser-bench FILE PLAYER\n");
    return EXIT_BAD_INPUT;
  }
  const std::filesystem::path file = argv[1];
  if (!std::ifstream(file).is_open()) {
    std::fprintf(stderr, "game-browser-bench: cannot open %s\n", argv[1]);
    return EXIT_BAD_INPUT;
  }
  QTemporaryDir cache;
  QWidget window;
  window.resize(800, 600);
  window.show();
  app.processEvents();
  const std::size_t empty = ownResidentBytes();

  std::unique_ptr<GameBrowserDialog> dialog;
  const Opening first = open(app, window, file, cache.path().toStdString(), dialog);
  app.processEvents();
  const std::size_t listed = ownResidentBytes();
  const double perGame = first.games == 0 ? 0.0 : double(listed - empty) / double(first.games);

  // A filter typed into the box is applied once typing pauses; this is the work then.
  GameFilter filter;
  filter.text = argv[2];
  const Clock::time_point filterStart = Clock::now();
  dialog->model()->setFilter(filter);
  const double filterMs = millisecondsSince(filterStart);
  const int found = dialog->model()->rowCount();
  dialog.reset();

  const Opening again = open(app, window, file, cache.path().toStdString(), dialog);

  std::printf("games:                    %zu\n", first.games);
  std::printf("first rows drawn:         %.1f ms\n", first.firstRowsMs);
  std::printf("whole list:               %.1f ms\n", first.wholeMs);
  std::printf("resident above window:    %zu bytes (%.1f a game)\n", listed - empty, perGame);
  std::printf("filter \"%s\":  %.1f ms (%d games)\n", argv[2], filterMs, found);
  std::printf("again, kept index: rows   %.1f ms, whole list %.1f ms (%zu games)\n", again.firstRowsMs, again.wholeMs,
              again.games);
  return 0;
}
