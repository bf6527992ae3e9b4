// tarn-cli moves: plays moves given as SAN or coordinates and shows each in
// the engine-protocol form and in SAN, then the FEN of the position reached.

#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "board/MakeMove.h"
#include "board/Notation.h"
#include "cli/Command.h"

#include <iostream>

namespace tarn::cli {

namespace {

bool isNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The FEN after --fen: one argument when quoted; unquoted, its four fields and
// the move counters when they follow (moves are never plain numbers).
std::string takeFen(const std::vector<std::string>& args, std::size_t& at) {
  std::string fen = args[at++];
  if (fen.find(' ') != std::string::npos) return fen;
  for (int field = 1; field < 4 && at < args.size(); ++field) fen += ' ' + args[at++];
  for (int counter = 0; counter < 2 && at < args.size() && isNumber(args[at]); ++counter) fen += ' ' + args[at++];
  return fen;
}

// A move of the side to move as coordinates ("e2e4", "e2-e4", "e7e8q") or SAN.
Move parseMove(const Position& position, const std::string& text) {
  const Move move = ParseCoordinateMove(position, text, position.sideToMove);
  return move.isNull() ? ParseSan(position, position.sideToMove, text) : move;
}

int run(const std::vector<std::string>& args) {
  Position position;
  bool showBoard = false;
  std::size_t at = 0;
  while (at < args.size() && args[at].starts_with("--")) {
    const std::string option = args[at++];
    if (option == "--board") {
      showBoard = true;
    } else if (option == "--fen") {
      if (at == args.size()) {
        std::cerr << "moves: --fen needs a FEN\n";
        return EXIT_BAD_INPUT;
      }
      std::string error;
      if (!SetFromFen(position, takeFen(args, at), error)) {
        std::cerr << "moves: " << error << '\n';
        return EXIT_BAD_INPUT;
      }
    } else {
      std::cerr << "moves: unknown option '" << option << "' (usage: moves [--fen FEN] [--board] MOVE...)\n";
      return EXIT_BAD_INPUT;
    }
  }

  for (; at < args.size(); ++at) {
    if (args[at] == "--board") {
      showBoard = true;
      continue;
    }
    const Move move = parseMove(position, args[at]);
    if (move.isNull()) {
      std::cout.flush();
      std::cerr << "illegal move: " << args[at] << '\n';
      return EXIT_CHECK_FAILED;
    }
    std::cout << MoveToEngineText(move) << ' ' << MoveToSan(position, move) << '\n';
    MakeMove(position, move);
  }
  std::cout << "fen: " << WriteFen(position, true) << '\n';
  if (showBoard) PrintBoard(position, std::cout);
  return EXIT_OK;
}

const RegisterCommand
    registration({"moves", "[--fen FEN] [--board] MOVE...",
                  "play moves (SAN or coordinates) and show each in engine form and SAN, then the FEN", run});

} // namespace
} // namespace tarn::cli
