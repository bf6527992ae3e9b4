// libFuzzer target: arbitrary bytes as a PGN file and as a position file.
//
// The input is scanned for its games; the first few listed games, and the
// text from its start, are read into a game record. Besides crashes and
// sanitizer reports it traps on broken promises: a token, tag or description
// longer than the reader keeps, a game offset that is not a "[", a recorded
// move that is not legal where it was played, a result other than the three
// results, more message texts kept than shown, or a game that the writer
// writes and the reader does not read back the same.

#include "board/Fen.h"
#include "board/MakeMove.h"
#include "board/MoveGeneration.h"
#include "board/Tables.h"
#include "game/PgnReader.h"
#include "game/PgnWriter.h"
#include "game/PositionFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

namespace {

using namespace tarn;

// Games read per input: enough to reach a second and third game, few enough to stay fast.
constexpr std::size_t GAMES_READ = 4;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

bool isLegal(Position& position, const Move& move) {
  Move legal[MAX_MOVES];
  const int count = GenerateLegalMoves(position, legal);
  return std::any_of(legal, legal + count, [&](const Move& m) { return SameMove(m, move); });
}

void checkGame(std::istream& in, std::streamoff offset) {
  Position start;
  GameLog log;
  PgnMessages messages;
  const bool loaded = LoadPgnGame(start, in, log, offset, messages);
  require(messages.firstUnrecognized().size() <= std::size_t(PgnMessages::GATHERED_SHOWN));
  if (!loaded) {
    require(log.count() == 0 && WriteFen(start, true) == WriteFen(Position(), true));
    return;
  }
  Position board = start;
  for (int i = 0; i < log.count(); ++i) {
    require(isLegal(board, log.record(i).move));
    MakeMove(board, log.record(i).move);
  }
  const std::string result = log.LastResult();
  require(result.empty() || result == "1-0" || result == "0-1" || result == "1/2-1/2");

  // What the writer makes of the game reads back the same.
  const std::string fen = WriteFen(start, true);
  const std::string text =
      PgnText(log, "W", "B", "", PgnDate{2000, 1, 1}, fen == WriteFen(Position(), true) ? std::string() : fen);
  std::istringstream written(text);
  Position again;
  GameLog readBack;
  PgnMessages none;
  require(LoadPgnGame(again, written, readBack, 0, none) && none.empty());
  require(readBack.count() == log.count() && readBack.LastResult() == result);
  for (int i = 0; i < log.count(); ++i) require(SameMove(readBack.record(i).move, log.record(i).move));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BuildSquareTables();
  BuildAttackTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  std::istringstream tokens(text);
  std::string token;
  while (NextToken(tokens, token) != TOKEN_END) require(token.size() <= PGN_TEXT_LIMIT);

  std::istringstream tags(text);
  for (const PgnTag& tag : ReadTags(tags).tags)
    require(tag.name.size() <= PGN_TEXT_LIMIT && tag.value.size() <= PGN_TEXT_LIMIT);

  std::istringstream in(text);
  const std::vector<std::string> games = ScanGames(in);
  for (const std::string& entry : games) {
    const std::streamoff offset = GameEntryOffset(entry);
    require(offset >= 0 && std::size_t(offset) < size && text[std::size_t(offset)] == '[');
  }
  // The text from its start, then the first listed games; a game at the very start is read once.
  checkGame(in, 0);
  for (std::size_t i = 0; i < std::min(games.size(), GAMES_READ); ++i)
    if (GameEntryOffset(games[i]) != 0) checkGame(in, GameEntryOffset(games[i]));

  std::istringstream positionText(text);
  Position position;
  if (LoadFenFile(positionText, position)) require(position.keyHistory.empty() && position.reversibleCount == 0);
  return 0;
}
