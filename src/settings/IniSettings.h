#pragma once

// The program's visible options, its window rectangle, three engine options
// and the two players, kept in the settings file "tarn.ini" beside the program.
//
// The file is a fixed sequence of lines:
//   [Startup]      x, y, width, height
//   [Visual]       boardcoords, bestLineAnimation, displayClocks,
//                  searchStatistics, whiteOnBottom, saveSettingsOnExit,
//                  whiteSquareColor, blackSquareColor
//   [ChessEngine]  deepThinking, hashTableSize, canResign
//   [Players]      the players block (PlayerSettings.h)
// with an empty line between sections. It is read back by position, not by
// key text (SettingsText.h).

#include "settings/PlayerSettings.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>

namespace tarn {

constexpr const char* SETTINGS_FILE_NAME = "tarn.ini";

struct WindowRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The fields hold their built-in defaults until readIni replaces them. Flags are 0 or non-zero.
class IniSettings {
public:
  std::int32_t boardcoords = 1;        // draw file letters and rank digits
  std::int32_t whiteOnBottom = 1;      // White at the bottom of both boards (View > Flip Board)
  std::int32_t bestLineAnimation = 1;  // play the best line on the small board
  std::int32_t searchStatistics = 1;   // show the search information panel
  std::int32_t saveSettingsOnExit = 1; // write the settings file at shut-down
  std::int32_t displayClocks = 1;
  std::uint32_t whiteSquareColor = 0x808080; // 0x00BBGGRR
  std::uint32_t blackSquareColor = 0x5A6878;
  std::int32_t x = 0; // main window position and outer size, pixels
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t deepThinking = 1;     // think on the opponent's time
  std::int32_t canResign = 1;        // the engine may resign a lost game
  std::int32_t hashTableSize = 3001; // requested transposition-table size
  std::int32_t nodesPerSecond = 0;   // measured engine speed; not stored in the file
  std::int32_t strengthElo = 0;      // 0: full strength, or the Elo the engine plays at; kept in the profile
  Players players = defaultPlayers();

  // Reads a whole settings file over the current values (see PlayerSettings.h
  // and SettingsText.h for how missing or bad values are handled).
  void readIni(std::istream& in);
  // Writes the whole settings file.
  void writeIni(std::ostream& out) const;
  // Read and write the players block alone (the players file saved with a game).
  void readPlayers(std::istream& in) { tarn::readPlayers(in, players); }
  void writePlayers(std::ostream& out) const { tarn::writePlayers(out, players); }

  WindowRect getWindowRect() const { return {x, y, width, height}; }
  void setWindowRect(const WindowRect& rect);

  // After a search of `elapsed` hundredths of a second and `nodes` nodes: when
  // counted and the search took at least one whole second, nodesPerSecond
  // becomes nodes per whole second. Returns nodesPerSecond.
  std::int32_t updateSpeed(std::uint32_t elapsed, std::uint32_t nodes, bool counted);

  // How a player is named in the players dialog and in a saved game: a person's
  // name, or "Tarn " (with "3.0 " when withVersion) and the engine's limit,
  // e.g. "Tarn (5s/move)" or "Tarn 3.0 (6 ply)".
  std::string playerCaption(int side, bool withVersion) const;
};

// How a player is named (see IniSettings::playerCaption), for a player record
// that need not be the settings' own (a dialog's copy).
std::string playerCaption(const PlayerSettings& player, bool withVersion);

// Reads the settings file at path over the settings. Returns false, leaving
// the settings unchanged, when the file cannot be opened.
bool loadIniFile(IniSettings& settings, const std::filesystem::path& path);

// Writes the settings file at path, replacing an existing file only once the
// new one is complete. Returns false, leaving the old file, when it cannot.
bool saveIniFile(const IniSettings& settings, const std::filesystem::path& path);

} // namespace tarn
