#pragma once

// Writing the game as PGN. A game played here gets eight tag lines (Event,
// Site, Date, Round, White, Black, Result, ECO); a game read from a file or
// text keeps its own tags, its Result following the game. An empty line, then
// the movetext in lines shorter than 70 characters: the game's moves with their
// comments, annotation glyphs and variations, numbered from the start
// position's move number, and the result.
//
//   [Event "?"]
//   ...
//   [ECO "C20"]
//
//   1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 6. Re1 b5 7. Bb3 d6
//   8. c3 O-O 1/2-1/2
//
// A game played here that did not start from the standard position also gets
// SetUp and FEN tags after ECO, so that it can be read back.

#include "board/Position.h"
#include "game/GameRecord.h"

#include <iosfwd>
#include <string>

namespace tarn {

// The calendar date of the Date tag.
struct PgnDate {
  int year = 0;
  int month = 0; // 1 to 12
  int day = 0;   // 1 to 31
};

// Today in local time.
PgnDate Today();

// The FEN of the position the game record starts from (the current position
// with the records on the board taken back) with the game's start counters,
// or the empty text when that is the standard start position.
std::string SetUpFen(const Position& current, const GameLog& log);

// The result at the end of the game's own line, or empty.
std::string GameResult(const GameLog& log);

// The whole PGN text of the game, each line ended by a line feed. The result
// is GameResult, or "*" when it has none; ecoCode may be empty. The players
// are those noted when the game started, else white and black.
std::string PgnText(const GameLog& log, const std::string& white, const std::string& black, const std::string& ecoCode,
                    const PgnDate& date, const std::string& setUpFen = {});

// Writes PgnText with today's date to the stream. Returns false when the
// stream reports an error; the caller tells the person (SAVE_ERROR_TEXT).
bool WritePgn(std::ostream& out, const GameLog& log, const std::string& white, const std::string& black,
              const std::string& ecoCode, const std::string& setUpFen = {});

// What a failed save shows, and the caption of its message box.
constexpr const char* SAVE_ERROR_TEXT = "Error saving file!";
constexpr const char* SAVE_ERROR_CAPTION = "Save Game";

} // namespace tarn
