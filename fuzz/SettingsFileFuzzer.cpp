// libFuzzer target: arbitrary text as the settings file tarn.ini and as the
// players file saved beside a game.
//
// The text is read line by line as settings text, then as a whole settings
// file and as a players file over the built-in settings. Besides crashes and
// sanitizer reports it traps on broken promises: a line's key or value that
// is empty where it must not be, holds white space or is longer than a kept
// line; a number accepted outside its range or not read back as itself; a
// player name that is longer than a stored name, holds a NUL, an underscore
// or white space other than blanks; settings that, written and read back
// over other settings, do not give the same settings, or whose file written
// again differs.

#include "settings/IniSettings.h"
#include "settings/PlayerSettings.h"
#include "settings/SettingsText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>

namespace {

using namespace tarn;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

auto playerFields(const PlayerSettings& p) {
  return std::tie(p.whoPlays, p.timeLimit, p.plyLimit, p.searchMode, p.playsOpeningBook, p.openingStyle, p.name);
}

bool samePlayers(const Players& a, const Players& b) {
  return playerFields(a[WHITE]) == playerFields(b[WHITE]) && playerFields(a[BLACK]) == playerFields(b[BLACK]);
}

// Every field the settings file keeps (the measured speed is not kept).
bool sameSettings(const IniSettings& a, const IniSettings& b) {
  const auto fields = [](const IniSettings& s) {
    return std::tie(s.x, s.y, s.width, s.height, s.boardcoords, s.bestLineAnimation, s.displayClocks,
                    s.searchStatistics, s.whiteOnBottom, s.saveSettingsOnExit, s.whiteSquareColor, s.blackSquareColor,
                    s.deepThinking, s.hashTableSize, s.canResign);
  };
  return fields(a) == fields(b) && samePlayers(a.players, b.players);
}

// Settings unlike the built-in ones in every field, so that a file read over
// them shows each field it does not set.
IniSettings unlikeSettings() {
  IniSettings s;
  s.x = s.y = s.width = s.height = -7;
  s.boardcoords = s.bestLineAnimation = s.displayClocks = s.searchStatistics = s.whiteOnBottom = s.saveSettingsOnExit =
      s.deepThinking = s.canResign = 5;
  s.whiteSquareColor = s.blackSquareColor = 0xABCDEF;
  s.hashTableSize = -3;
  for (PlayerSettings& player : s.players) {
    player.whoPlays = player.searchMode = player.timeLimit = player.plyLimit = player.playsOpeningBook =
        player.openingStyle = 9;
    player.name = "unlike both";
  }
  return s;
}

std::string iniText(const IniSettings& settings) {
  std::ostringstream out;
  settings.writeIni(out);
  return out.str();
}

std::string playersText(const IniSettings& settings) {
  std::ostringstream out;
  settings.writePlayers(out);
  return out.str();
}

void checkName(const std::string& name) {
  require(name.size() <= PlayerSettings::MAX_NAME && playerName(name) == name);
  require(std::none_of(name.begin(), name.end(),
                       [](char c) { return c == '\0' || c == '_' || (c != ' ' && isWhiteSpace(c)); }));
}

void checkNumber(std::string_view text, long long low, long long high) {
  long long value = 0;
  if (!parseSettingsNumber(text, low, high, value)) return;
  require(value >= low && value <= high);
  long long again = 0;
  require(parseSettingsNumber(std::to_string(value), low, high, again) && again == value);
}

void checkLines(const std::string& text) {
  std::istringstream in(text);
  SettingsLine line;
  const auto oneToken = [](const std::string& token) {
    return token.size() <= MAX_SETTINGS_LINE && std::none_of(token.begin(), token.end(), isWhiteSpace);
  };
  while (readSettingsLine(in, line)) {
    require(!line.key.empty() && oneToken(line.key) && oneToken(line.value));
    checkNumber(line.value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    checkNumber(line.value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::uint32_t>::max());
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  checkLines(text);

  // The settings file: names as stored, and a written file that sets every field.
  IniSettings settings;
  std::istringstream iniIn(text);
  settings.readIni(iniIn);
  for (const PlayerSettings& player : settings.players) checkName(player.name);
  const std::string written = iniText(settings);
  IniSettings readBack = unlikeSettings();
  std::istringstream writtenIn(written);
  readBack.readIni(writtenIn);
  require(sameSettings(readBack, settings) && iniText(readBack) == written);

  // The players file alone, the same way.
  IniSettings players;
  std::istringstream playersIn(text);
  players.readPlayers(playersIn);
  for (const PlayerSettings& player : players.players) checkName(player.name);
  IniSettings playersBack = unlikeSettings();
  std::istringstream playersWritten(playersText(players));
  playersBack.readPlayers(playersWritten);
  require(samePlayers(playersBack.players, players.players) && playersText(playersBack) == playersText(players));
  return 0;
}
