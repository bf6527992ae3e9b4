#pragma once

// Who plays each side and how the engine searches for it, and the players
// block of text that stores both sides, in the settings file and in the
// players file saved beside a game.

#include "board/Types.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace tarn {

struct PlayerSettings {
  // whoPlays
  static constexpr std::int32_t ENGINE = 0;
  static constexpr std::int32_t PERSON = 1;
  // searchMode
  static constexpr std::int32_t FIXED_DEPTH = 0;
  static constexpr std::int32_t EXACT_TIME = 1; // stops at the time, no managed clock (hand-edited files only)
  static constexpr std::int32_t FIXED_TIME = 2;
  static constexpr std::int32_t CLOCK = 3; // minutes + seconds a move, counting down (see clockMinutes)
  // Bounds of a countdown clock: minutes for the game, seconds added a move.
  static constexpr std::int32_t MIN_CLOCK_MINUTES = 1;
  static constexpr std::int32_t MAX_CLOCK_MINUTES = 600;
  static constexpr std::int32_t MAX_CLOCK_INCREMENT = 600;
  // Longest name in bytes.
  static constexpr std::size_t MAX_NAME = 99;

  std::int32_t whoPlays = ENGINE;
  std::int32_t timeLimit = 500; // hundredths of a second per move, for FIXED_TIME
  std::int32_t plyLimit = 6;    // plies, for FIXED_DEPTH
  std::int32_t searchMode = FIXED_TIME;
  std::int32_t playsOpeningBook = 1;
  std::int32_t openingStyle = 0; // index of the book's opening style
  std::string name;              // a person's name, at most MAX_NAME bytes (see playerName)
  // Not in the players block (kept in the profile):
  std::string engine;              // the outside engine playing the side, by its listed name; empty: Tarn
  std::int32_t clockMinutes = 5;   // for CLOCK: the side's time for the game
  std::int32_t clockIncrement = 3; // for CLOCK: seconds added after each of its moves
};

// Indexed by side: [BLACK], [WHITE].
using Players = std::array<PlayerSettings, 2>;

// The game is played on countdown clocks when either player's searchMode is
// CLOCK; each side on the clock has its own minutes and increment, a side
// off it has no limit.
bool onTheClock(const Players& players);

// The built-in players: a person plays White, the engine plays Black at five seconds a move.
Players defaultPlayers();

// A name as it may be stored: cut at a NUL character and to MAX_NAME bytes,
// without splitting a UTF-8 character. Use it for names typed by a person.
std::string playerName(std::string_view text);

// Writes the players block: the "[Players]" header, then eight lines for White,
// an empty line and eight lines for Black. A name is written with every
// white-space character replaced by "_", so that it stays one token.
void writePlayers(std::ostream& out, const Players& players);

// Reads a players block by position over the players given. A name is read
// with every "_" turned into a blank; a value that is missing or not a number
// leaves its field as it was, and so does every field after the end of the stream.
void readPlayers(std::istream& in, Players& players);

} // namespace tarn
