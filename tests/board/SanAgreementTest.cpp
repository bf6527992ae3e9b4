// Compares the SAN written by MoveToSan with an independent implementation,
// the chess.js package run by Node.js, for every legal move of every position
// of random games. Skipped when Node.js or chess.js is not installed
// (npm install --prefix tests/tools installs it).
//
// The one known difference: a second piece that could reach the square but is
// pinned still makes Tarn disambiguate ("Nbd2"), while chess.js looks at legal
// moves only ("Nd2"). Such moves are counted, and must match what the legal
// moves alone would give.

#include "RandomGames.h"
#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "board/MakeMove.h"
#include "board/MoveGeneration.h"
#include "board/Notation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace tarn {
namespace {

constexpr int SKIP_STATUS = 77;

struct CheckedPosition {
  std::string fen;
  std::vector<Move> moves;
};

// SAN disambiguated over the legal moves alone, as chess.js writes it.
std::string legalOnlySan(Position& position, const Move& move, const Move* legal, int count) {
  const std::string san = MoveToSan(position, move);
  if (move.moved == PAWN || move.kind == MOVE_CASTLE_KINGSIDE || move.kind == MOVE_CASTLE_QUEENSIDE) return san;
  int rivals = 0, onFile = 0, onRank = 0;
  for (int i = 0; i < count; ++i) {
    const Move& other = legal[i];
    if (other.moved != move.moved || other.to != move.to || other.from == move.from) continue;
    ++rivals;
    if (fileOf(other.from) == fileOf(move.from)) ++onFile;
    if (rowOf(other.from) == rowOf(move.from)) ++onRank;
  }
  std::string written(1, PieceLetter(move.moved));
  if (rivals > 0) {
    if (onFile == 0)
      written += FileChar(move.from);
    else if (onRank == 0)
      written += RankChar(move.from);
    else
      written += {FileChar(move.from), RankChar(move.from)};
  }
  if (move.captured != 0) written += 'x';
  written += {FileChar(move.to), RankChar(move.to)};
  if (san.back() == '+' || san.back() == '#') written += san.back();
  return written;
}

// Whether a second piece of the type reaches the square but may not move there.
bool hasPinnedRival(Position& position, const Move& move, const Move* legal, int count) {
  int reaching[32];
  const int n = PiecesReaching(position, move.to, position.sideToMove, reaching);
  for (int i = 0; i < n; ++i) {
    const int square = reaching[i];
    if (square == move.from || pieceType(position.board[square]) != move.moved) continue;
    bool isLegal = false;
    for (int j = 0; j < count; ++j) isLegal = isLegal || (legal[j].from == square && legal[j].to == move.to);
    if (!isLegal) return true;
  }
  return false;
}

int positiveFromEnvironment(const char* name, int fallback) {
  const char* value = std::getenv(name);
  const int parsed = value ? std::atoi(value) : 0;
  return parsed > 0 ? parsed : fallback;
}

TEST(SanAgreement, MatchesChessJsOnRandomGames) {
  if (std::system("node --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "Node.js is not installed";
  const std::filesystem::path script =
      std::filesystem::path(TARN_TEST_DATA_DIR).parent_path() / "tools" / "san-agreement.js";
  ASSERT_TRUE(std::filesystem::exists(script)) << script;

  // Games per start position and their length; raise them for a longer run.
  const int gamesPerStart = positiveFromEnvironment("TARN_SAN_AGREEMENT_GAMES", 1);
  const int maxPlies = positiveFromEnvironment("TARN_SAN_AGREEMENT_PLIES", 30);
  std::mt19937 random(12345);
  std::vector<CheckedPosition> positions;
  for (const std::string& fen : test::PerftSuiteFens()) {
    for (int game = 0; game < gamesPerStart; ++game) {
      Position position;
      ASSERT_EQ(SetFromFen(position, fen), 1) << fen;
      for (int ply = 0; ply < maxPlies; ++ply) {
        Move legal[MAX_MOVES];
        const int count = GenerateLegalMoves(position, legal);
        if (count == 0) break;
        positions.push_back({WriteFen(position, true), {legal, legal + count}});
        MakeMove(position, legal[std::uniform_int_distribution<int>(0, count - 1)(random)]);
      }
    }
  }

  const std::filesystem::path input =
      std::filesystem::temp_directory_path() / ("tarn-san-agreement-" + std::to_string(getpid()) + ".txt");
  {
    std::ofstream file(input);
    for (const CheckedPosition& checked : positions) {
      file << checked.fen << '|';
      for (const Move& move : checked.moves) file << MoveToEngineText(move) << ' ';
      file << '\n';
    }
  }
  const std::string command = "node '" + script.string() + "' '" + input.string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[65536];
  for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, read);
  const int status = pclose(pipe);
  std::filesystem::remove(input);
  if (WIFEXITED(status) && WEXITSTATUS(status) == SKIP_STATUS) GTEST_SKIP() << "chess.js is not installed";
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "node failed: " << output.substr(0, 2000);

  std::istringstream lines(output);
  long compared = 0, pinnedDisambiguations = 0;
  int failures = 0;
  for (const CheckedPosition& checked : positions) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line)) << "chess.js wrote too few lines";
    std::istringstream words(line);
    Position position;
    ASSERT_EQ(SetFromFen(position, checked.fen), 1);
    const int count = int(checked.moves.size());
    for (const Move& move : checked.moves) {
      std::string theirs;
      ASSERT_TRUE(words >> theirs) << checked.fen;
      const std::string ours = MoveToSan(position, move);
      ++compared;
      // Our reader understands their notation too, pinned pieces and all.
      EXPECT_EQ(MoveToEngineText(ParseSan(position, position.sideToMove, theirs)), MoveToEngineText(move))
          << theirs << " in " << checked.fen;
      if (ours == theirs) continue;
      if (hasPinnedRival(position, move, checked.moves.data(), count) &&
          theirs == legalOnlySan(position, move, checked.moves.data(), count)) {
        ++pinnedDisambiguations;
        continue;
      }
      ADD_FAILURE() << "Tarn " << ours << ", chess.js " << theirs << " for " << MoveToEngineText(move) << " in "
                    << checked.fen;
      if (++failures > 20) FAIL() << "too many differences";
    }
  }
  std::cout << "SAN compared with chess.js: " << compared << " moves in " << positions.size() << " positions, "
            << pinnedDisambiguations << " differ only by a pinned piece's disambiguation\n";
  EXPECT_GT(compared, 0);
}

} // namespace
} // namespace tarn
