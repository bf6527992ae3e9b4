/*
 * Carries the facts kept beside a game to text and back. NoteOfGame collects them from the
 * controller, WriteKeptGameNote prints them, and ReadKeptGameNote parses them into a fresh note.
 * Writer and reader share the key constants, so renaming one makes notes already written lose that
 * field.
 */
#include "game/KeptGameNote.h"

#include <charconv>
#include <sstream>
#include <string_view>

namespace tarn {

namespace {

constexpr std::string_view FILE_KEY = "file";
constexpr std::string_view OFFSET_KEY = "offset";
constexpr std::string_view LENGTH_KEY = "length";
constexpr std::string_view GAME_NUMBER_KEY = "game";
constexpr std::string_view GAME_COUNT_KEY = "games";
constexpr std::string_view FILE_SIZE_KEY = "size";
constexpr std::string_view MODIFIED_KEY = "modified";
constexpr std::string_view HASH_KEY = "hash";
constexpr std::string_view PLAYING_KEY = "playing";
constexpr std::string_view WHITE_CLOCK_KEY = "white-ms";
constexpr std::string_view BLACK_CLOCK_KEY = "black-ms";

// Succeeds only if the entire text is a number that fits the type: "12x", " 12" and an empty value
// all fail. On failure `number` is untouched, so a field keeps what it held before.
template <typename Number> bool readNumber(std::string_view text, Number& number) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  number = value;
  return true;
}

} // namespace

KeptGameNote NoteOfGame(const GameController& controller) {
  KeptGameNote note;
  note.source = controller.gameSource();
  note.playing = controller.mode() == GameMode::Playing;
  if (const CountdownClock* clock = controller.countdown()) {
    // One reading of the time serves both sides, so the two remaining times belong to the same
    // instant.
    const std::int64_t now = controller.now();
    note.clockRemainingMs = std::array<std::int64_t, 2>{clock->remaining(BLACK, now), clock->remaining(WHITE, now)};
  }
  return note;
}

std::string WriteKeptGameNote(const KeptGameNote& note) {
  std::ostringstream out;
  // Without a path the place in the file means nothing, so the whole group is left out and reads
  // back as defaults.
  if (!note.source.path.empty()) {
    const GameFileSource& source = note.source;
    out << FILE_KEY << '=' << source.path.string() << '\n'
        << OFFSET_KEY << '=' << source.offset << '\n'
        << LENGTH_KEY << '=' << source.length << '\n'
        << GAME_NUMBER_KEY << '=' << source.gameNumber << '\n'
        << GAME_COUNT_KEY << '=' << source.gameCount << '\n'
        << FILE_SIZE_KEY << '=' << source.fileSize << '\n'
        << MODIFIED_KEY << '=' << source.fileModified << '\n'
        << HASH_KEY << '=' << source.gameHash << '\n';
  }
  out << PLAYING_KEY << '=' << (note.playing ? 1 : 0) << '\n';
  if (note.clockRemainingMs)
    out << WHITE_CLOCK_KEY << '=' << (*note.clockRemainingMs)[WHITE] << '\n'
        << BLACK_CLOCK_KEY << '=' << (*note.clockRemainingMs)[BLACK] << '\n';
  return out.str();
}

KeptGameNote ReadKeptGameNote(const std::string& text) {
  KeptGameNote note;
  // Clock values wait here until the end, because the note takes them only as a pair.
  std::array<std::int64_t, 2> clocks{};
  std::array<bool, 2> clocksRead{};
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // getline removes only the newline; a carriage return left behind would make "1\r" fail both
    // the number check and the playing comparison.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Splitting at the first equals sign keeps a path that contains one whole: "file=a=b.pgn"
    // gives "a=b.pgn".
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string_view key = std::string_view(line).substr(0, equals);
    const std::string_view value = std::string_view(line).substr(equals + 1);
    GameFileSource& source = note.source;
    if (key == FILE_KEY) {
      source.path = std::string(value);
    } else if (key == OFFSET_KEY) {
      readNumber(value, source.offset);
    } else if (key == LENGTH_KEY) {
      readNumber(value, source.length);
    } else if (key == GAME_NUMBER_KEY) {
      readNumber(value, source.gameNumber);
    } else if (key == GAME_COUNT_KEY) {
      readNumber(value, source.gameCount);
    } else if (key == FILE_SIZE_KEY) {
      readNumber(value, source.fileSize);
    } else if (key == MODIFIED_KEY) {
      readNumber(value, source.fileModified);
    } else if (key == HASH_KEY) {
      readNumber(value, source.gameHash);
    } else if (key == PLAYING_KEY) {
      note.playing = value == "1";
    } else if (key == WHITE_CLOCK_KEY) {
      // A negative time parses but does not count as read. With repeated lines the last one
      // decides, so a bad repeat also cancels an earlier good value.
      clocksRead[WHITE] = readNumber(value, clocks[WHITE]) && clocks[WHITE] >= 0;
    } else if (key == BLACK_CLOCK_KEY) {
      clocksRead[BLACK] = readNumber(value, clocks[BLACK]) && clocks[BLACK] >= 0;
    }
  }
  // One clock alone is dropped, leaving clockRemainingMs empty.
  if (clocksRead[WHITE] && clocksRead[BLACK]) note.clockRemainingMs = clocks;
  return note;
}

} // namespace tarn
