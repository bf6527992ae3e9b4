// tarn-cli eco: names the opening reached by a sequence of moves.

#include "board/EngineMoveText.h"
#include "board/MakeMove.h"
#include "board/Notation.h"
#include "board/Position.h"
#include "cli/Command.h"
#include "game/EcoTable.h"

#include <cctype>
#include <iostream>
#include <memory>
#include <string_view>

namespace tarn::cli {

namespace {

// "12.", "12..." or the "12." in front of "12.Nf3": a move number, not a move.
std::string_view withoutMoveNumber(std::string_view text) {
  std::size_t digits = 0;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
  if (digits == 0 || digits == text.size() || text[digits] != '.') return text;
  std::size_t end = digits;
  while (end < text.size() && text[end] == '.') ++end;
  return text.substr(end);
}

int run(const std::vector<std::string>& args) {
  Position position;
  for (const std::string& arg : args) {
    const std::string_view text = withoutMoveNumber(arg);
    if (text.empty()) continue;
    // Engine form ("e2e4", "e7e8q") or SAN ("Nf3", "exd5", "O-O", "Bb5+").
    Move move = ParseEngineMove(position, text);
    if (move.isNull()) move = ParseSan(position, position.sideToMove, text);
    if (move.isNull()) {
      std::cerr << "illegal move: " << arg << '\n';
      return EXIT_CHECK_FAILED;
    }
    MakeMove(position, move);
  }
  const auto table = std::make_unique<EcoTable>();
  const EcoClassification found = Classify(*table, position.keyHistory);
  if (found.code.empty())
    std::cout << "(no ECO code)\n";
  else if (found.name.empty())
    std::cout << found.code << '\n';
  else
    std::cout << found.code << ' ' << found.name << '\n';
  return EXIT_OK;
}

const RegisterCommand registration({"eco", "MOVE...",
                                    "ECO code and opening name after the moves (SAN or engine form, from the start)",
                                    run});

} // namespace
} // namespace tarn::cli
