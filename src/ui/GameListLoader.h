#pragma once

// Reads a game file's list on a worker thread for the Select Game browser:
// the index kept from an earlier reading when the file is unchanged,
// otherwise a scan of the file whose batches reach the window as they are
// found, so the list fills while the window keeps answering. A finished scan
// is kept for the next time. The batches and the end are delivered on the
// GUI thread through the loader's own event queue, never through the held
// task poster, so they arrive while a modal dialog is open.

#include "game/GameIndexer.h"
#include "platform/FileStamp.h"

#include <QObject>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace tarn {

class GameListLoader : public QObject {
  Q_OBJECT

public:
  // Called on the GUI thread for each batch, in file order.
  using BatchHandler = std::function<void(GameIndexBatch&&, const IndexProgress&)>;
  // Called on the GUI thread once at the end: an empty text when the whole
  // file was read, or why it could not be ("Can't open file ...").
  using EndHandler = std::function<void(const std::string& failure)>;

  // cacheFolder: where kept indexes live (the program's folder); empty keeps none.
  GameListLoader(std::filesystem::path file, std::filesystem::path cacheFolder, QObject* parent = nullptr);
  // Stops the worker and waits for it (it looks at the stop flag every few
  // milliseconds); nothing is delivered afterwards.
  ~GameListLoader() override;

  // Starts the worker. Call once.
  void start(BatchHandler onBatch, EndHandler onEnd);
  // Asks the worker to stop; the end is then delivered with the failure "stopped".
  void stop() { stop_ = true; }
  bool running() const { return worker_.joinable() && !ended_; }
  // The file's stamp when the reading began; nothing when it could not be read.
  const std::optional<FileStamp>& stamp() const { return stamp_; }

  static constexpr const char* STOPPED = "stopped";

private:
  void work();
  // Runs `task` on the GUI thread unless the loader is gone by then.
  void deliver(std::function<void()> task);

  std::filesystem::path file_;
  std::filesystem::path cacheFolder_;
  std::optional<FileStamp> stamp_;
  BatchHandler onBatch_;
  EndHandler onEnd_;
  std::atomic<bool> stop_{false};
  bool ended_ = false;
  std::thread worker_;
};

} // namespace tarn
