#pragma once

// The subcommands of tarn-cli. Each command lives in its own file and
// registers itself with a static RegisterCommand object.

#include <string>
#include <vector>

namespace tarn::cli {

// Exit statuses shared by all commands.
constexpr int EXIT_OK = 0;
constexpr int EXIT_CHECK_FAILED = 1; // the command ran and found a fault (a failed perft, an illegal move)
constexpr int EXIT_BAD_INPUT = 2;    // bad arguments, a malformed FEN, a missing file

struct Command {
  const char* name;
  const char* usage;                                // argument synopsis, e.g. "DEPTH [FEN]"
  const char* summary;                              // one line for the help text
  int (*run)(const std::vector<std::string>& args); // args after the command name
};

const std::vector<Command>& AllCommands();
const Command* FindCommand(const std::string& name);

struct RegisterCommand {
  explicit RegisterCommand(const Command& command);
};

// Parses a whole decimal number in [low, high]; false for anything else.
bool ParseNumber(const std::string& text, long long low, long long high, long long& value);
// The arguments from `first` on, joined with single blanks (a FEN given unquoted).
std::string JoinArguments(const std::vector<std::string>& args, std::size_t first);

} // namespace tarn::cli
