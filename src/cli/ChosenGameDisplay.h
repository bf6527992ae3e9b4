#pragma once

// The display of a command that opens one game of a file: it shows nothing
// but the messages (on standard error) and picks a preset game in the Select
// Game dialog.

#include "game/QuietDisplay.h"

#include <cstddef>
#include <iostream>
#include <string>
#include <vector>

namespace tarn::cli {

class ChosenGameDisplay final : public QuietDisplay {
public:
  // chosenGame: from 0, in the file's list of games.
  ChosenGameDisplay(TaskPoster& poster, int chosenGame) : QuietDisplay(&poster), chosenGame_(chosenGame) {}

  MessageAnswer messageBox(const std::string& text, const std::string& caption, MessageButtons buttons,
                           MessageIcon icon) override {
    std::cerr << text << '\n';
    return QuietDisplay::messageBox(text, caption, buttons, icon);
  }
  int selectGame(const std::vector<std::string>& descriptions) override {
    return std::size_t(chosenGame_) < descriptions.size() ? chosenGame_ : -1;
  }

private:
  int chosenGame_;
};

} // namespace tarn::cli
