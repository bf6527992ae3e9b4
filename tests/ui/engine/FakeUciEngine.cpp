// A scripted stand-in for an outside engine, for the tests of Tarn's side of
// the conversation. It answers "uci" and "isready" and each "go" as its one
// argument says, or commits the fault named there:
//
//   FakeUciEngine [good|options|silent|crash|illegal|malformed|hang]
//
// good: "bestmove" with the first of a few opening moves legal from the start
// position, in turn (e2e4, then e7e5, ...), each after an info line.
// options: as good, and offers an option of every kind, not just a spin and a check.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  const std::string behaviour = argc > 1 ? argv[1] : "good";
  // Each reply leaves at once: the other side reads whole lines.
  std::cout << std::unitbuf;
  std::cerr << "fake engine " << behaviour << " started\n";
  const char* const replies[] = {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5a4", "g8f6", "e1g1", "f8e7"};
  int moves = 0;
  for (std::string line; std::getline(std::cin, line);) {
    if (line == "uci") {
      if (behaviour == "silent") continue;
      std::cout << "id name Fake Engine\nid author Tarn's tests\n"
                << "option name Skill Level type spin default 20 min 0 max 20\n"
                << "option name Ponder type check default false\n";
      if (behaviour == "options")
        std::cout << "option name Style type combo default Normal var Solid var Normal var Risky\n"
                  << "option name Book File type string default <empty>\n"
                  << "option name Clear Hash type button\n";
      std::cout << "uciok\n";
    } else if (line == "isready") {
      std::cout << "readyok\n";
    } else if (line.rfind("position", 0) == 0) {
      // "position startpos moves a b c": the reply is the next move of the script.
      moves = 0;
      for (std::size_t at = line.find(" moves "); at != std::string::npos; at = line.find(' ', at + 1)) ++moves;
      moves = moves > 0 ? moves - 1 : 0;
    } else if (line.rfind("go", 0) == 0) {
      if (behaviour == "crash") std::abort();
      if (behaviour == "hang") continue;
      if (behaviour == "illegal") {
        std::cout << "bestmove e2e5\n";
      } else if (behaviour == "malformed") {
        std::cout << "bestmove castle\n";
      } else {
        const char* move = replies[moves % 10];
        std::cout << "info depth 5 score cp 17 nodes 1000 pv " << move << "\nbestmove " << move << "\n";
      }
    } else if (line == "quit") {
      return 0;
    }
  }
  return 0;
}
