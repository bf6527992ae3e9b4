/*
 * Keeps the program's commands in one list sorted by name, which static RegisterCommand objects
 * fill during static initialization and which lookup and the help text then read. Two helpers for
 * reading arguments stand beside it.
 */
#include "cli/Command.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace tarn::cli {

namespace {
// Built on first use, so a RegisterCommand in another source file finds the list ready whatever
// order the files' statics are initialized in.
std::vector<Command>& registry() {
  static std::vector<Command> commands;
  return commands;
}
} // namespace

RegisterCommand::RegisterCommand(const Command& command) {
  auto& commands = registry();
  const auto at = std::lower_bound(commands.begin(), commands.end(), command,
                                   [](const Command& a, const Command& b) { return std::string(a.name) < b.name; });
  commands.insert(at, command);
}

const std::vector<Command>& AllCommands() { return registry(); }

const Command* FindCommand(const std::string& name) {
  for (const Command& command : registry())
    if (name == command.name) return &command;
  return nullptr;
}

bool ParseNumber(const std::string& text, long long low, long long high, long long& value) {
  // Eighteen characters cannot overflow a long long. A failed parse leaves `value` untouched:
  // "12x" fails because `end` stops at the x.
  if (text.empty() || text.size() > 18) return false;
  char* end = nullptr;
  errno = 0;
  const long long parsed = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || end != text.c_str() + text.size() || parsed < low || parsed > high) return false;
  value = parsed;
  return true;
}

std::string JoinArguments(const std::vector<std::string>& args, std::size_t first) {
  std::string joined;
  for (std::size_t i = first; i < args.size(); ++i) {
    if (!joined.empty()) joined += ' ';
    joined += args[i];
  }
  return joined;
}

} // namespace tarn::cli
