/*
 * Loads and saves the program's settings as ini text, keeps the measured search speed and builds
 * the captions of players. Reading goes by position: readIni passes no names, so it takes values
 * in the order in which writeIni writes them, and a setting added to one must be added at the same
 * place in the other. The players come last in both.
 */
#include "settings/IniSettings.h"

#include "platform/FilePaths.h"
#include "settings/SettingsText.h"

#include <algorithm>
#include <cassert>
#include <fstream>
#include <limits>
#include <sstream>

namespace tarn {

namespace {

constexpr const char* ENGINE_NAME = "Tarn ";
constexpr const char* ENGINE_VERSION = "3.0 ";

// The two square colours are written as unsigned numbers; a hand-edited file may hold
// negative ones, which are kept in their unsigned form.
bool readColor(std::istream& in, long long& value) {
  SettingsLine line;
  // The line is taken before its number is parsed, so a malformed colour still uses up its line
  // and the next read stays in step. The range runs from the smallest int32 to the largest uint32,
  // more than 32 bits can hold.
  return readSettingsLine(in, line) && parseSettingsNumber(line.value, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::uint32_t>::max(), value);
}

} // namespace

void IniSettings::readIni(std::istream& in) {
  skipSettingsLine(in); // "[Startup]"
  readSettingsValue(in, x);
  readSettingsValue(in, y);
  readSettingsValue(in, width);
  readSettingsValue(in, height);

  skipSettingsLine(in); // "[Visual]"
  readSettingsValue(in, boardcoords);
  readSettingsValue(in, bestLineAnimation);
  readSettingsValue(in, displayClocks);
  readSettingsValue(in, searchStatistics);
  readSettingsValue(in, whiteOnBottom);
  readSettingsValue(in, saveSettingsOnExit);

  // Both colours negative is the sign of colours never chosen: keep the current ones.
  // Otherwise every colour that was read is stored.
  long long white = 0, black = 0;
  const bool hasWhite = readColor(in, white);
  const bool hasBlack = readColor(in, black);
  // With white -1 and black 5 both are stored, white as 4294967295; with -1 and -1 neither is. A 0
  // counts as chosen.
  if ((hasWhite && white >= 0) || (hasBlack && black >= 0)) {
    if (hasWhite) whiteSquareColor = std::uint32_t(white);
    if (hasBlack) blackSquareColor = std::uint32_t(black);
  }

  skipSettingsLine(in); // "[ChessEngine]"
  readSettingsValue(in, deepThinking);
  readSettingsValue(in, hashTableSize);
  readSettingsValue(in, canResign);

  readPlayers(in);
}

void IniSettings::writeIni(std::ostream& out) const {
  out << "[Startup]\n"
      << "x= " << x << '\n'
      << "y= " << y << '\n'
      << "width= " << width << '\n'
      << "height= " << height << '\n'
      << '\n'
      << "[Visual]\n"
      << "boardcoords= " << boardcoords << '\n'
      << "bestLineAnimation= " << bestLineAnimation << '\n'
      << "displayClocks= " << displayClocks << '\n'
      << "searchStatistics= " << searchStatistics << '\n'
      << "whiteOnBottom= " << whiteOnBottom << '\n'
      << "saveSettingsOnExit= " << saveSettingsOnExit << '\n'
      << "whiteSquareColor= " << whiteSquareColor << '\n'
      << "blackSquareColor= " << blackSquareColor << '\n'
      << '\n'
      << "[ChessEngine]\n"
      << "deepThinking= " << deepThinking << '\n'
      << "hashTableSize= " << hashTableSize << '\n'
      << "canResign= " << canResign << '\n'
      << '\n';
  writePlayers(out);
}

void IniSettings::setWindowRect(const WindowRect& rect) {
  x = rect.x;
  y = rect.y;
  width = rect.width;
  height = rect.height;
}

// Takes elapsed in hundredths of a second: 250 with 1000000 nodes gives 2 whole seconds and a
// speed of 500000. Under one second, or when counted is false, the last speed is returned
// unchanged, which also rules out a division by zero.
std::int32_t IniSettings::updateSpeed(std::uint32_t elapsed, std::uint32_t nodes, bool counted) {
  const std::uint32_t seconds = elapsed / 100;
  if (counted && seconds >= 1) {
    const std::uint32_t speed = nodes / seconds;
    // A speed above 2147483647 would turn negative in the cast, so it is capped there.
    nodesPerSecond = std::int32_t(std::min<std::uint32_t>(speed, std::numeric_limits<std::int32_t>::max()));
  }
  return nodesPerSecond;
}

// Builds the caption from name, version and search limit; a person gets the bare name. Tarn with
// its version and a clock of 5 and 3 reads "Tarn 3.0 (5+3)".
std::string playerCaption(const PlayerSettings& player, bool withVersion) {
  if (player.whoPlays == PlayerSettings::PERSON) return player.name;
  // An outside engine goes by the name it gave; Tarn by its own.
  std::string caption = player.engine.empty() ? std::string(ENGINE_NAME) : player.engine + ' ';
  if (withVersion && player.engine.empty()) caption += ENGINE_VERSION;
  if (player.searchMode == PlayerSettings::CLOCK) {
    caption += '(' + std::to_string(player.clockMinutes) + '+' + std::to_string(player.clockIncrement) + ')';
  } else if (player.searchMode == PlayerSettings::FIXED_TIME) {
    // A timeLimit of 250 shows "2s/move", 50 shows "0.5s/move", and 5 shows "0.1s/move" because
    // the tenths are at least 1.
    caption += '(';
    // Whole seconds, truncated; a limit under a second would read "0s", so it shows its tenths.
    if (player.timeLimit > 0 && player.timeLimit < 100)
      caption += "0." + std::to_string(std::max(player.timeLimit / 10, 1));
    else
      caption += std::to_string(player.timeLimit / 100);
    caption += "s/move)";
  } else if (player.searchMode == PlayerSettings::FIXED_DEPTH) {
    caption += '(';
    caption += std::to_string(player.plyLimit);
    caption += " ply)";
  }
  return caption;
}

std::string IniSettings::playerCaption(int side, bool withVersion) const {
  assert(side == BLACK || side == WHITE);
  // The qualifier is needed because the member function hides the free one of the same name.
  return tarn::playerCaption(players[side], withVersion);
}

bool loadIniFile(IniSettings& settings, const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  settings.readIni(in);
  return true;
}

bool saveIniFile(const IniSettings& settings, const std::filesystem::path& path) {
  std::ostringstream text;
  settings.writeIni(text);
  return replaceFile(path, text.str());
}

} // namespace tarn
