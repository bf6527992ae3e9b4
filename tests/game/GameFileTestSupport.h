/*
 * Gives each test a real game controller wired to plain member objects, so a test can act through
 * the controller and then inspect the settings, log, history and display directly. The controller
 * is created on the first call of controller(), and a test may change settings before that. Play
 * sends moves through the controller's mouse handler, while the display answers questions from its
 * fields and records what was shown.
 */
#pragma once

// A game controller with a recording display and a temporary folder, for the
// tests of opening and saving game files.

#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "game/GameController.h"
#include "game/QuietDisplay.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarn::test {

// Records the message boxes and the Select Game dialog; the dialog answers with `gameChoice`.
class RecordingDisplay final : public QuietDisplay {
public:
  struct Box {
    std::string text, caption;
  };

  explicit RecordingDisplay(TaskPoster& poster) : QuietDisplay(&poster), poster(poster) {}
  MessageAnswer messageBox(const std::string& text, const std::string& caption, MessageButtons buttons,
                           MessageIcon) override {
    // The box is recorded before answering, so questions and plain messages both appear in
    // texts(), in the order shown.
    boxes.push_back({text, caption});
    return buttons == MessageButtons::YesNo ? yesNoAnswer : MessageAnswer::Ok;
  }
  int selectGame(const std::vector<std::string>& descriptions) override {
    dialogs.push_back(descriptions);
    return gameChoice;
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> texts;
    for (const Box& box : boxes) texts.push_back(box.text);
    return texts;
  }

  TaskPoster& poster;
  MessageAnswer yesNoAnswer = MessageAnswer::Yes;
  std::vector<Box> boxes;
  std::vector<std::vector<std::string>> dialogs;
  int gameChoice = 0;
};

inline PlayerSettings PersonNamed(const std::string& name) {
  PlayerSettings player;
  player.whoPlays = PlayerSettings::PERSON;
  player.playsOpeningBook = 0;
  player.name = name;
  return player;
}

class GameFileTest : public ::testing::Test {
protected:
  GameFileTest() {
    settings.players[WHITE] = PersonNamed("Alice Smith");
    settings.players[BLACK] = PersonNamed("Bob");
    settings.bestLineAnimation = 0;
  }

  GameController& controller() {
    if (!controller_) {
      // The callback returns a constant, so every run gets the same value.
      GameServices services{settings, log, history, display, queue, {}, {}, [] { return 7u; }, {}};
      controller_ = std::make_unique<GameController>(services);
    }
    return *controller_;
  }

  // Plays moves in engine form ("e2e4") as the person to move.
  void Play(const std::vector<std::string>& moves) {
    for (const std::string& text : moves) {
      // The position is fetched again for each move, since the previous one has changed it. A
      // failed assertion leaves only Play, not the calling test.
      Position position = controller().position();
      const Move move = ParseEngineMove(position, text);
      ASSERT_FALSE(move.isNull()) << text;
      controller().OnLButtonUp(move);
    }
  }

  // The false argument leaves out the two move counters, so the text ends with the en passant
  // field.
  std::string Fen() { return WriteFen(controller().position(), false); }
  std::vector<std::string> RecordedMoves() const {
    std::vector<std::string> moves;
    for (int i = 0; i < log.count(); ++i) moves.push_back(MoveToEngineText(log.record(i).move));
    return moves;
  }

  TempFolder folder;
  IniSettings settings;
  EventQueue queue;
  RecordingDisplay display{queue};
  GameLogFile logFile;
  GameLog log{&logFile};
  PositionHistory history;
  // Declared last and so destroyed first, while the objects handed to the controller still exist.
  // In the same way the queue and log file precede the display and log built on them.
  std::unique_ptr<GameController> controller_;
};

} // namespace tarn::test
