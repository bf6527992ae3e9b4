#pragma once

// A display that shows nothing: the base of the displays that care about a
// few of the controller's calls only (tarn-cli's commands, the tests). Waits
// for a move animation end at once, through the poster when one is given;
// questions get the cautious answer (No, or Ok), dialogs are cancelled.

#include "game/GameDisplay.h"
#include "platform/TaskQueue.h"

namespace tarn {

class QuietDisplay : public GameDisplay {
public:
  explicit QuietDisplay(TaskPoster* poster = nullptr) : poster_(poster) {}

  void showBoard(const Position&) override {}
  void showCaptions(const Players&) override {}
  void showSearchLine(const SearchStats&) override {}
  void showLastMove(const std::string&, int) override {}
  void showMessageLine(const std::string&) override {}
  void setStatusText(const std::string&) override {}
  void afterMoveAnimation(std::uint32_t, std::function<void()> then) override {
    if (poster_) poster_->post(std::move(then));
  }
  MessageAnswer messageBox(const std::string&, const std::string&, MessageButtons buttons, MessageIcon) override {
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
  }
  bool selectPlayers(Players&) override { return false; }

private:
  TaskPoster* poster_;
};

} // namespace tarn
