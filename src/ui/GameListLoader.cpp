#include "ui/GameListLoader.h"

#include "game/GameIndexCache.h"

#include <QMetaObject>

#include <fstream>

namespace tarn {

GameListLoader::GameListLoader(std::filesystem::path file, std::filesystem::path cacheFolder, QObject* parent)
    : QObject(parent), file_(std::move(file)), cacheFolder_(std::move(cacheFolder)), stamp_(stampOf(file_)) {}

GameListLoader::~GameListLoader() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
}

void GameListLoader::start(BatchHandler onBatch, EndHandler onEnd) {
  onBatch_ = std::move(onBatch);
  onEnd_ = std::move(onEnd);
  worker_ = std::thread([this] { work(); });
}

void GameListLoader::deliver(std::function<void()> task) {
  // Queued to this object: Qt drops the call when the object is destroyed first.
  QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

void GameListLoader::work() {
  const auto end = [this](std::string failure) {
    deliver([this, failure = std::move(failure)] {
      ended_ = true;
      if (onEnd_) onEnd_(failure);
    });
  };
  if (!stamp_) {
    end("Can't open file \"" + file_.string() + "\".");
    return;
  }
  const std::filesystem::path cacheFile =
      cacheFolder_.empty() ? std::filesystem::path() : GameIndexCachePath(cacheFolder_, file_);
  if (!cacheFile.empty()) {
    if (std::optional<GameIndex> kept = LoadGameIndex(cacheFile, file_, *stamp_)) {
      // The whole kept index goes over as one batch.
      IndexProgress progress;
      progress.bytesRead = progress.totalBytes = stamp_->size;
      progress.games = kept->size();
      progress.done = true;
      auto batch = std::make_shared<GameIndexBatch>(std::move(*kept).intoBatch());
      deliver([this, batch, progress] {
        if (onBatch_) onBatch_(std::move(*batch), progress);
      });
      end({});
      return;
    }
  }

  std::ifstream in(file_, std::ios::binary);
  if (!in.is_open()) {
    end("Can't open file \"" + file_.string() + "\".");
    return;
  }
  // The worker keeps its own copy of what it hands on, to keep it for next time.
  GameIndex whole;
  const bool complete =
      ScanGameStream(in, stamp_->size, &stop_, [&](GameIndexBatch&& batch, const IndexProgress& progress) {
        auto shared = std::make_shared<GameIndexBatch>(std::move(batch));
        if (!cacheFile.empty()) {
          GameIndexBatch copy = *shared;
          whole.append(std::move(copy));
        }
        deliver([this, shared, progress] {
          if (onBatch_) onBatch_(std::move(*shared), progress);
        });
      });
  if (!complete) {
    end(STOPPED);
    return;
  }
  // The list is whole before it is kept, which takes a moment for a big file.
  end({});
  // A file changed while it was read is not kept: its next opening reads it again.
  if (!cacheFile.empty() && stampOf(file_) == stamp_) SaveGameIndex(cacheFile, file_, *stamp_, whole);
}

} // namespace tarn
