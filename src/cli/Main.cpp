// tarn-cli: the engine and the game without a window.

#include "board/Tables.h"
#include "cli/Command.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

void printHelp(std::ostream& out) {
  out << "Tarn 3.0 command-line tool\n\n"
         "usage: tarn-cli COMMAND [ARGUMENTS]\n"
         "       tarn-cli            (speaks the engine protocol on standard input, when built in)\n\n"
         "commands:\n";
  for (const auto& command : tarn::cli::AllCommands())
    out << "  " << command.name << ' ' << command.usage << "\n      " << command.summary << '\n';
  out << "  help\n      this text\n";
}

} // namespace

int main(int argc, char** argv) {
  // The tables must stand before any command runs. Each branch below sets `status` instead of
  // returning, so that FreeTables is reached on every path.
  tarn::BuildSquareTables();
  tarn::BuildAttackTables();
  std::vector<std::string> args(argv + 1, argv + argc);

  int status = tarn::cli::EXIT_OK;
  if (args.empty()) {
    // Looked up by name rather than called directly, so a build without that command still links
    // and prints the help instead.
    if (const auto* uci = tarn::cli::FindCommand("uci"))
      status = uci->run({});
    else
      printHelp(std::cout);
  } else if (args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
    printHelp(std::cout);
  } else if (const auto* command = tarn::cli::FindCommand(args[0])) {
    // The command's own name is dropped: "eval --terms" calls run with just "--terms".
    status = command->run({args.begin() + 1, args.end()});
  } else {
    std::cerr << "tarn-cli: unknown command '" << args[0] << "' (try: tarn-cli help)\n";
    status = tarn::cli::EXIT_BAD_INPUT;
  }
  tarn::FreeTables();
  return status;
}
