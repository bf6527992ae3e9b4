#pragma once

// The progress of the controller's foreground search, posted from the worker
// to the owner's thread. Only the controller's own files include this.

#include "game/GameController.h"

#include <atomic>

namespace tarn {

// Progress of a foreground search, copied and posted to the owner's thread.
class GameController::Progress final : public SearchDisplay {
public:
  Progress(GameController& owner, std::shared_ptr<GameController*> self) : owner_(owner), self_(std::move(self)) {}
  void showProgress(const SearchStats& stats) override {
    post([copy = stats](GameController& c) { c.services_.display.showBestLine(copy); });
  }
  void showNodes(std::uint64_t nodes) override {
    post([nodes](GameController& c) { c.services_.display.showNodes(nodes); });
  }
  // Set on the owner's thread before a search starts; read by its worker.
  void setGeneration(unsigned generation) { generation_.store(generation, std::memory_order_relaxed); }

private:
  // Progress of a search whose game has changed since (a take back, a new game)
  // would show lines of a position no longer on the board: it is dropped.
  template <typename Task> void post(Task task) {
    owner_.services_.poster.post([weak = std::weak_ptr<GameController*>(self_), task,
                                  generation = generation_.load(std::memory_order_relaxed)]() mutable {
      if (auto alive = weak.lock(); alive && (*alive)->generation_ == generation) task(**alive);
    });
  }
  GameController& owner_;
  std::shared_ptr<GameController*> self_;
  std::atomic<unsigned> generation_{0};
};

} // namespace tarn
