// tarn-cli uci: the engine protocol on standard input and output, so that a
// chess GUI or a match tool can use the engine. The session does the work;
// this thread only reads lines and hands them over.

#include "cli/Command.h"
#include "cli/UciSession.h"
#include "platform/FilePaths.h"

#include <filesystem>
#include <iostream>
#include <memory>

namespace tarn::cli {

namespace {

int run(const std::vector<std::string>& args) {
  if (!args.empty()) {
    std::cerr << "uci: takes no arguments\n";
    return EXIT_BAD_INPUT;
  }
  std::ios::sync_with_stdio(false);
  UciSessionLimits limits;
  // The book files' folder (the current folder when it is unknown).
  const std::filesystem::path folder = programFolders().book;
  limits.bookFolder = folder.empty() ? std::filesystem::current_path() : folder;
  auto session = std::make_unique<UciSession>(std::cout, limits);
  std::string line;
  bool quit = false;
  while (!quit && std::getline(std::cin, line)) quit = !session->handleLine(line);
  if (!quit) session->finish();
  return EXIT_OK;
}

const RegisterCommand registration({"uci", "", "speak the engine protocol (UCI) on standard input and output", run});

} // namespace
} // namespace tarn::cli
