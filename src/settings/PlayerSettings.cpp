/*
 * Stores both players as a block of text and reads it back, and supplies the built-in players and
 * the limits on a name. The writer and the reader walk the sides in the same order and must list
 * the fields in the same order too, since a value is recognised only by the line it stands on.
 * Names go through playerName both ways, so a hand-edited one is cut like a typed one.
 */
#include "settings/PlayerSettings.h"

#include "settings/SettingsText.h"

#include <algorithm>
#include <istream>
#include <ostream>

namespace tarn {

namespace {

// Key prefixes, White's block first.
constexpr int WRITE_ORDER[2] = {WHITE, BLACK};
constexpr const char* SIDE_PREFIX[2] = {"black", "white"};

// A UTF-8 continuation byte, which must not start a cut.
constexpr bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Not an exact reverse of nameToToken: a name typed as "A_B" is stored unchanged and comes back as
// "A B".
std::string nameFromToken(std::string_view token) {
  std::string name = playerName(token);
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

std::string nameToToken(std::string_view name) {
  std::string token = playerName(name);
  std::replace_if(token.begin(), token.end(), isWhiteSpace, '_');
  return token;
}

} // namespace

Players defaultPlayers() {
  Players players;
  players[WHITE].whoPlays = PlayerSettings::PERSON;
  players[BLACK].whoPlays = PlayerSettings::ENGINE;
  return players;
}

std::string playerName(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  if (text.size() > PlayerSettings::MAX_NAME) {
    // text[cut] is the first byte dropped, so the cut moves back until that byte starts a
    // character. With 98 ASCII bytes and a two-byte character, cut goes from 99 to 98 and the
    // whole character is left out.
    std::size_t cut = PlayerSettings::MAX_NAME;
    while (cut > 0 && isContinuationByte(text[cut])) --cut;
    text = text.substr(0, cut);
  }
  return std::string(text);
}

bool onTheClock(const Players& players) {
  return players[WHITE].searchMode == PlayerSettings::CLOCK || players[BLACK].searchMode == PlayerSettings::CLOCK;
}

void writePlayers(std::ostream& out, const Players& players) {
  out << "[Players]\n";
  for (const int side : WRITE_ORDER) {
    const PlayerSettings& player = players[side];
    const std::string_view prefix = SIDE_PREFIX[side];
    if (side == BLACK) out << '\n';
    // The blank after "=" makes key and value separate tokens for the reader.
    out << prefix << "Player= " << nameToToken(player.name) << '\n'
        << prefix << "WhoPlays= " << player.whoPlays << '\n'
        << prefix << "Searchmode= " << player.searchMode << '\n'
        << prefix << "TimeLimit= " << player.timeLimit << '\n'
        << prefix << "PlyLimit= " << player.plyLimit << '\n'
        << prefix << "PlaysOpeningBook= " << player.playsOpeningBook << '\n'
        << prefix << "OpeningStyle= " << player.openingStyle << '\n'
        << prefix << "Personality= Tarn\n";
  }
}

void readPlayers(std::istream& in, Players& players) {
  skipSettingsLine(in); // "[Players]"
  for (const int side : WRITE_ORDER) {
    PlayerSettings& player = players[side];
    SettingsLine nameLine;
    if (readSettingsLine(in, nameLine)) player.name = nameFromToken(nameLine.value);
    readSettingsValue(in, player.whoPlays);
    readSettingsValue(in, player.searchMode);
    readSettingsValue(in, player.timeLimit);
    readSettingsValue(in, player.plyLimit);
    readSettingsValue(in, player.playsOpeningBook);
    readSettingsValue(in, player.openingStyle);
    skipSettingsLine(in); // the personality, always "Tarn"
  }
}

} // namespace tarn
