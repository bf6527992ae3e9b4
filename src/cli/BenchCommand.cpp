// tarn-cli bench: a fixed set of positions searched to a fixed depth with
// fresh tables. The total node count is the engine's signature: a change that
// keeps the search's behaviour keeps the number.

#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "cli/Command.h"
#include "engine/Searcher.h"
#include "platform/Clock.h"

#include <iostream>
#include <memory>

namespace tarn::cli {

namespace {

constexpr long long DEFAULT_DEPTH = 8;

// Openings, middle games, endings and tactics.
constexpr const char* BENCH_POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2",
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "rnbqkb1r/ppp1pppp/5n2/3p4/2PP4/8/PP2PPPP/RNBQKBNR w KQkq - 1 3",
    "rnbqk2r/ppp1ppbp/3p1np1/8/2PPP3/2N5/PP3PPP/R1BQKBNR w KQkq - 0 5",
    "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9",
    "r1bqk2r/2ppbppp/p1n2n2/1p2p3/4P3/1B3N2/PPPP1PPP/RNBQR1K1 b kq - 1 7",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1P3NP1/PB1NPPBP/R2Q1RK1 w - - 2 11",
    "r2q1rk1/pp1bbppp/2n1pn2/3p4/2PP4/2N1PN2/PP1BBPPP/R2QK2R w KQ - 5 9",
    "3r1rk1/p4ppp/1qp1b3/2b1P3/8/2N2Q2/PPP2PPP/R1B2RK1 w - - 0 16",
    "r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w - - 0 14",
    "6k1/5p1p/4p1p1/3pP3/1r1P4/5PP1/R5KP/8 b - - 0 35",
    "8/8/1p1k4/p1p2p2/P1P2P2/1P1K4/8/8 w - - 0 40",
    "8/5pk1/6p1/7p/7P/6P1/5PK1/8 w - - 0 45",
    "8/8/4k3/8/2p5/2P5/4K3/8 w - - 0 50",
    "8/2k5/8/3P4/8/8/3K4/8 w - - 0 60",
    "8/8/8/4k3/8/8/1R6/4K3 w - - 0 70",
    "8/8/3k4/8/8/3K4/2N5/1B6 w - - 0 70",
    "8/6k1/8/8/8/8/1q4PK/8 w - - 0 55",
    "4r1k1/1p3ppp/p7/3q4/8/1P3Q2/P4PPP/4R1K1 w - - 0 25",
    "2r3k1/5ppp/8/8/8/8/5PPP/2R3K1 w - - 0 30",
    "r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1",
    "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1",
    "2kr3r/pp1q1ppp/2n1b3/3pP3/3n4/2PB1N2/P4PPP/R2Q1RK1 w - - 0 15",
    "r1bq1rk1/ppp2ppp/2n5/3np3/2B5/2NP1N2/PPP2PPP/R2QK2R w KQ - 0 8",
    "1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b - - 0 1",
    "3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - - 0 1",
};

int run(const std::vector<std::string>& args) {
  long long depth = DEFAULT_DEPTH;
  if (args.size() > 1 || (args.size() == 1 && !ParseNumber(args[0], 1, MAX_PLY, depth))) {
    std::cerr << "bench: bad depth '" << (args.empty() ? "" : args[0]) << "' (usage: bench [DEPTH], 1 to 40)\n";
    return EXIT_BAD_INPUT;
  }
  std::uint64_t totalNodes = 0;
  std::uint32_t totalMilliseconds = 0;
  int number = 0;
  auto searcher = std::make_unique<Searcher>();
  searcher->can_resign = 0;
  for (const char* fen : BENCH_POSITIONS) {
    ++number;
    Position position;
    std::string error;
    if (!SetFromFen(position, fen, error)) {
      std::cerr << "bench: position " << number << ": " << error << '\n';
      return EXIT_CHECK_FAILED;
    }
    // An empty transposition table for every position, so the count does not
    // depend on the order (killers and history start empty with every search).
    searcher->clearTable();
    SearchStats stats;
    const std::uint32_t start = TickCount();
    const Move best = searcher->think(DepthRequest(position, int(depth), &stats));
    totalMilliseconds += TickCount() - start;
    const std::uint64_t nodes = searcher->nodeCount();
    totalNodes += nodes;
    std::cout << "Position " << number << '/' << std::size(BENCH_POSITIONS) << ": "
              << (best.isNull() ? std::string("(none)") : MoveToEngineText(best)) << " score " << stats.value
              << " nodes " << nodes << '\n';
  }
  std::cout << "\nNodes searched: " << totalNodes << '\n'
            << "Nodes/second: " << totalNodes * 1000 / std::max<std::uint32_t>(totalMilliseconds, 1) << '\n';
  return EXIT_OK;
}

const RegisterCommand registration({"bench", "[DEPTH]",
                                    "search a fixed set of positions to a depth (default 8) and print the node count",
                                    run});

} // namespace
} // namespace tarn::cli
