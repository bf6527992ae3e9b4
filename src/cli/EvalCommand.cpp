// tarn-cli eval: the static evaluation of a position, optionally split into its terms.

#include "board/Fen.h"
#include "cli/Command.h"
#include "engine/DrawRules.h"
#include "engine/Endgame.h"
#include "engine/Evaluation.h"

#include <iostream>

namespace tarn::cli {

namespace {

void printTerm(const char* name, int value) { std::cout << "  " << name << ": " << value << '\n'; }

int run(const std::vector<std::string>& args) {
  bool withTerms = false;
  std::size_t first = 0;
  // Options count only in front of the FEN: the loop stops at the first argument without "--", and
  // everything from `first` on is joined into the FEN, so it may be given unquoted.
  for (; first < args.size() && args[first].starts_with("--"); ++first) {
    if (args[first] != "--terms") {
      std::cerr << "eval: unknown option '" << args[first] << "' (usage: eval [--terms] [FEN])\n";
      return EXIT_BAD_INPUT;
    }
    withTerms = true;
  }

  Position position;
  const std::string fen = JoinArguments(args, first);
  std::string error;
  // With no FEN the position stays as it was constructed, the start position.
  if (!fen.empty() && !SetFromFen(position, fen, error)) {
    std::cerr << "eval: " << error << '\n';
    return EXIT_BAD_INPUT;
  }

  Evaluator evaluator;
  evaluator.prepareEvaluation(position);
  const int material = materialBalance(position, position.sideToMove);
  // No search runs here to supply narrower bounds, so the evaluation gets the full window.
  const int positional = evaluator.evaluate(position, -FULL_WINDOW, FULL_WINDOW);
  // Reported beside the score, not worked into it: a drawn position can still print a total other
  // than 0.
  const bool draw = isInsufficientMaterial(position) || isRecognizedDraw(position);
  std::cout << "material: " << material << '\n'
            << "positional: " << positional << '\n'
            << "total: " << material + positional << '\n'
            << "draw: " << (draw ? "yes" : "no") << '\n';

  if (withTerms) {
    // These figures are from White's view, while those above are from the side to move's. With
    // Black to move, a term good for Black is negative here but raises the positional score above,
    // so compare signs only after allowing for the side.
    const EvaluationTerms terms = evaluator.evaluateTerms(position);
    std::cout << "terms (White's view, " << (terms.isEndgame ? "endgame" : "middle game") << "):\n";
    printTerm("pawn structure", terms.pawnStructure);
    printTerm("passed pawns", terms.passedPawns);
    printTerm("king safety", terms.kingSafety);
    printTerm("king placement", terms.kingPlacement);
    printTerm("pieces", terms.pieces);
    printTerm("castling", terms.castling);
    printTerm("endgame", terms.endgame);
    printTerm("sum", terms.total());
  }
  return EXIT_OK;
}

// Constructed before main runs, which puts "eval" in the list that FindCommand searches; no other
// code has to name this command.
const RegisterCommand registration({"eval", "[--terms] [FEN]",
                                    "static evaluation in 1/64 pawn from the side to move's view (start position "
                                    "without FEN); --terms adds the main terms from White's view",
                                    run});

} // namespace
} // namespace tarn::cli
