// tarn-cli annotate: every game of a PGN file reviewed by an engine and
// written again with the review in it: each main-line move's score as an
// [%eval] comment, the marks of inaccuracies, mistakes and blunders, and the
// engine's best line beside each marked move. Everything else of a game
// stays; a game that cannot be read whole is copied as it was.
//
// Several games are reviewed at once, each job with an engine of its own.
// The output file is put in place once, whole: Ctrl+C stops the review and
// leaves a valid file with the games done so far.

#include "cli/ChildEngineHost.h"
#include "cli/Command.h"
#include "engine/EngineTuning.h"
#include "game/BookFormat.h"
#include "game/BuiltInReviewEngine.h"
#include "game/GameReviewer.h"
#include "game/OpeningBook.h"
#include "game/OutsideReviewEngine.h"
#include "game/PgnReader.h"
#include "game/PgnWriter.h"
#include "game/ReviewAnnotations.h"
#include "platform/AtomicFileWriter.h"
#include "platform/FilePaths.h"
#include "platform/TaskQueue.h"
#include "settings/IniSettings.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

namespace tarn::cli {

namespace {

namespace fs = std::filesystem;

constexpr const char* USAGE =
    "annotate IN.pgn [--out OUT.pgn] [--time SECONDS | --depth N] [--jobs N] [--engine COMMAND]";
// The conventional status of a program stopped by Ctrl+C.
constexpr int EXIT_INTERRUPTED = 130;
constexpr int MOST_JOBS = 64;
constexpr long long LONGEST_SECONDS = 3600;
// How often the job threads look for a stop, and the progress bar is drawn again.
constexpr std::uint32_t STOP_CHECK_MS = 100;
constexpr auto PROGRESS_PERIOD = std::chrono::milliseconds(250);
constexpr int BAR_WIDTH = 24;

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void onInterrupt(int) { interrupted.store(true); }

struct Options {
  std::string in;
  std::string out; // empty: standard output
  ReviewLimits limits;
  int jobs = 1;
  std::string engine; // empty: Tarn's own
};

// A game of the file: its bytes as they were, and what was read of them.
struct SourceGame {
  std::string text;
  std::string description;
  Position start;
  GameLog log;
  std::string problem; // why it is copied as it was; empty for a game to review
  int searches = 0;    // of its review
};

// What a job made of a game.
struct ReviewedText {
  bool done = false;
  std::string text;        // the annotated game, or the game as it was
  std::string summary;     // a line on the game, for the log of games done
  std::string engineFault; // the engine failed on it: the review stops
};

std::optional<Options> parseOptions(const std::vector<std::string>& args) {
  Options options;
  const unsigned cores = std::thread::hardware_concurrency();
  options.jobs = int(std::clamp(cores, 1u, unsigned(MOST_JOBS)));
  bool timeGiven = false, depthGiven = false, jobsGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    long long number = 0;
    if (arg == "--out" && hasValue && options.out.empty() && !args[i + 1].empty()) {
      options.out = args[++i];
    } else if (arg == "--time" && hasValue && !timeGiven && !depthGiven &&
               ParseNumber(args[i + 1], 1, LONGEST_SECONDS, number)) {
      timeGiven = true;
      options.limits = ReviewLimits{int(number * 1000), 0};
      ++i;
    } else if (arg == "--depth" && hasValue && !timeGiven && !depthGiven &&
               ParseNumber(args[i + 1], 1, ReviewLimits::MAX_DEPTH, number)) {
      depthGiven = true;
      options.limits = ReviewLimits{0, int(number)};
      ++i;
    } else if (arg == "--jobs" && hasValue && !jobsGiven && ParseNumber(args[i + 1], 1, MOST_JOBS, number)) {
      jobsGiven = true;
      options.jobs = int(number);
      ++i;
    } else if (arg == "--engine" && hasValue && options.engine.empty() && !args[i + 1].empty()) {
      options.engine = args[++i];
    } else if (options.in.empty() && !arg.empty() && arg.rfind("--", 0) != 0) {
      options.in = arg;
    } else {
      return std::nullopt;
    }
  }
  if (options.in.empty()) return std::nullopt;
  return options;
}

// "White-Black, Site(Round) Year Result", or the game's number alone.
std::string gameName(const SourceGame& game, std::size_t index) {
  std::string name = "game " + std::to_string(index + 1);
  if (!game.description.empty()) name += " (" + game.description + ")";
  for (char& c : name)
    if (static_cast<unsigned char>(c) < ' ') c = ' ';
  return name;
}

// The games of the file, each with its bytes: a file without a listed game is one game.
std::vector<SourceGame> readGames(const std::string& bytes, std::string& preface) {
  std::istringstream scan(bytes);
  const std::vector<std::string> entries = ScanGames(scan);
  std::vector<std::streamoff> offsets;
  for (const std::string& entry : entries) offsets.push_back(GameEntryOffset(entry));
  if (offsets.empty()) offsets.push_back(0);
  preface = bytes.substr(0, std::size_t(offsets.front()));
  std::vector<SourceGame> games(offsets.size());
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    SourceGame& game = games[i];
    const std::size_t from = std::size_t(offsets[i]);
    const std::size_t to = i + 1 < offsets.size() ? std::size_t(offsets[i + 1]) : bytes.size();
    game.text = bytes.substr(from, to - from);
    if (i < entries.size()) game.description = GameEntryDescription(entries[i]);
    std::istringstream in(game.text);
    PgnMessages messages;
    const bool loaded = LoadPgnGame(game.start, in, game.log, 0, messages);
    game.log.Rewind(); // the board is at the start
    if (!loaded || !messages.errorText().empty())
      game.problem = messages.errorText().empty() ? "it cannot be read" : messages.errorText();
    else if (!messages.badMoveText().empty())
      game.problem = messages.badMoveText();
    else if (messages.unrecognizedCount() > 0)
      game.problem = "it holds characters that are not PGN";
    else if (game.log.root().children.empty())
      game.problem = "it has no moves";
    if (game.problem.empty()) {
      const MainLine line = MainLineOf(game.start, game.log);
      game.searches = int(PlanReview(line.start, line.moves).toSearch.size());
    }
  }
  return games;
}

// What faults call the engine until it says its own name: its program's file name.
std::string engineName(const std::string& command) {
  const std::vector<std::string> words = SplitEngineCommand(command);
  return words.empty() ? command : fs::path(words.front()).filename().string();
}

std::string sideSummary(const char* side, const SideReview& review) {
  char accuracy[16];
  std::snprintf(accuracy, sizeof accuracy, "%.0f%%", review.accuracy);
  return std::string(side) + " " + accuracy + " (" + std::to_string(review.inaccuracies) + " ?!, " +
         std::to_string(review.mistakes) + " ?, " + std::to_string(review.blunders) + " ?" + "?)";
}

// The review's shared state: the jobs take games in turn and hand their texts back.
class AnnotationRun {
public:
  AnnotationRun(const Options& options, std::vector<SourceGame>& games)
      : options_(options), games_(games), results_(games.size()), jobProgress_(std::size_t(options.jobs)) {
    for (auto& done : jobProgress_) done.store(0);
    // The longest reviews go first, so that no job is left with a long one when the others are done.
    for (std::size_t i = 0; i < games.size(); ++i) order_.push_back(i);
    std::stable_sort(order_.begin(), order_.end(),
                     [&games](std::size_t a, std::size_t b) { return games[a].searches > games[b].searches; });
  }

  void job(int number) {
    EventQueue queue;
    std::unique_ptr<ReviewEngine> engine;
    if (options_.engine.empty())
      engine = std::make_unique<BuiltInReviewEngine>(queue, EngineTuning{}, IniSettings{}.hashTableSize);
    else
      engine = std::make_unique<OutsideReviewEngine>(queue, ChildEngineLauncher(options_.engine, queue),
                                                     engineName(options_.engine));
    const fs::path bookFolder = programFolders().book;
    OpeningBook book(bookFolder.empty() ? fs::current_path() : bookFolder, [](const std::string&) {});
    const auto inBook = [&book](const Position& position, const Move& move) { return book.HasMove(position, move); };

    for (;;) {
      const std::size_t turn = next_.fetch_add(1);
      if (turn >= order_.size() || stopping()) return;
      const std::size_t index = order_[turn];
      SourceGame& game = games_[index];
      ReviewedText result;
      if (!game.problem.empty()) {
        result.text = game.text;
        result.summary = gameName(game, index) + ": " + game.problem + "; copied as it was";
        finish(number, index, std::move(result), 0);
        continue;
      }
      const MainLine line = MainLineOf(game.start, game.log);
      std::vector<PositionVerdict> verdicts;
      std::string fault;
      std::atomic<int>& searched = jobProgress_[std::size_t(number)];
      GameReviewer reviewer(*engine, {[&searched](const ReviewProgress& progress) { searched.store(progress.done); },
                                      [&verdicts](const std::vector<PositionVerdict>& found) { verdicts = found; },
                                      [&fault](const std::string& text) { fault = text; }});
      reviewer.start(line.start, line.moves, options_.limits);
      while (reviewer.running() && !stopping()) queue.runOne(STOP_CHECK_MS);
      if (reviewer.running()) {
        reviewer.cancel();
        return; // stopped: the game is not done
      }
      if (!fault.empty()) {
        result.engineFault = fault;
        finish(number, index, std::move(result), 0);
        return;
      }
      const std::vector<ReviewedPly> plies = JudgeLine(line.start, line.moves, verdicts, inBook);
      AnnotateGame(game.log, line, verdicts, plies);
      result.text = PgnText(game.log, "?", "?", "", Today(), SetUpFen(line.start, game.log)) + "\n";
      result.summary = gameName(game, index) + ": " + std::to_string(game.searches) + " positions";
      if (const std::optional<GameReview> review = ReviewInGame(line, game.log))
        result.summary += "; " + sideSummary("White", ReviewSide(review->game, WHITE)) + ", " +
                          sideSummary("Black", ReviewSide(review->game, BLACK));
      finish(number, index, std::move(result), game.searches);
    }
  }

  // Waits at most `period` for a game to be done; the games done in file order from `from` on.
  std::vector<std::size_t> waitForGames(std::size_t from, std::chrono::milliseconds period) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, period, [&] { return from < results_.size() && results_[from].done; });
    std::vector<std::size_t> ready;
    while (from < results_.size() && results_[from].done) ready.push_back(from++);
    return ready;
  }
  // Every game done from `from` on, in file order, gaps and all: what a stopped review has to write.
  std::vector<std::size_t> doneFrom(std::size_t from) {
    std::lock_guard lock(mutex_);
    std::vector<std::size_t> done;
    for (std::size_t i = from; i < results_.size(); ++i)
      if (results_[i].done && results_[i].engineFault.empty()) done.push_back(i);
    return done;
  }
  ReviewedText take(std::size_t index) {
    std::lock_guard lock(mutex_);
    return std::move(results_[index]);
  }

  // Positions searched so far, the games' done and the running ones'.
  int positionsDone() const {
    int done = searchedInDoneGames_.load();
    for (const auto& running : jobProgress_) done += running.load();
    return done;
  }
  int gamesDone() const { return gamesDone_.load(); }
  bool stopping() const { return interrupted.load() || engineFailed_.load(); }
  bool engineFailed() const { return engineFailed_.load(); }

private:
  void finish(int job, std::size_t index, ReviewedText result, int searches) {
    {
      std::lock_guard lock(mutex_);
      jobProgress_[std::size_t(job)].store(0);
      if (!result.engineFault.empty()) engineFailed_.store(true);
      results_[index] = std::move(result);
      results_[index].done = true;
      searchedInDoneGames_ += searches;
      ++gamesDone_;
    }
    changed_.notify_all();
  }

  const Options& options_;
  std::vector<SourceGame>& games_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<ReviewedText> results_;
  std::vector<std::size_t> order_;            // of the games' reviews
  std::atomic<std::size_t> next_{0};          // into order_
  std::vector<std::atomic<int>> jobProgress_; // positions searched in each job's running game
  std::atomic<int> searchedInDoneGames_{0};
  std::atomic<int> gamesDone_{0};
  std::atomic<bool> engineFailed_{false};
};

std::string clockText(double seconds) {
  const long long whole = (long long)(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  return text;
}

// "[=========>     ] 3/20 games, 412/1600 positions, 23.4/s, about 0:51 left"
std::string progressBar(int games, int totalGames, int positions, int totalPositions, double seconds) {
  const double share = totalPositions > 0 ? double(positions) / totalPositions : 1.0;
  const int filled = std::clamp(int(share * BAR_WIDTH), 0, BAR_WIDTH);
  std::string bar(std::size_t(BAR_WIDTH + 2), ' ');
  bar.front() = '[';
  bar.back() = ']';
  std::fill_n(bar.begin() + 1, filled, '=');
  const double rate = seconds > 0 ? positions / seconds : 0;
  char text[160];
  std::snprintf(text, sizeof text, " %d/%d games, %d/%d positions, %.1f/s", games, totalGames, positions,
                totalPositions, rate);
  bar += text;
  if (rate > 0) bar += ", about " + clockText((totalPositions - positions) / rate) + " left";
  return bar;
}

class Output {
public:
  explicit Output(const std::string& path) {
    if (!path.empty()) file_ = std::make_unique<AtomicFileWriter>(path);
  }
  bool write(const std::string& text) {
    if (file_) return file_->write(text);
    std::cout << text << std::flush;
    return bool(std::cout);
  }
  bool commit() { return file_ ? file_->commit() : bool(std::cout.flush()); }

private:
  std::unique_ptr<AtomicFileWriter> file_;
};

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return fs::equivalent(a, b, error);
}

int run(const std::vector<std::string>& args) {
  const std::optional<Options> parsed = parseOptions(args);
  if (!parsed) {
    std::cerr << "annotate: usage: " << USAGE << '\n';
    return EXIT_BAD_INPUT;
  }
  const Options& options = *parsed;
  if (!options.engine.empty() && SplitEngineCommand(options.engine).empty()) {
    std::cerr << "annotate: the engine command " << options.engine << " has an open quote\n";
    return EXIT_BAD_INPUT;
  }
  std::error_code error;
  std::ifstream in;
  if (!fs::is_directory(options.in, error)) in.open(options.in, std::ios::binary);
  if (!in.is_open()) {
    std::cerr << "annotate: cannot open " << options.in << '\n';
    return EXIT_BAD_INPUT;
  }
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  in.close();
  if (!options.out.empty() && sameFile(options.in, options.out)) {
    std::cerr << "annotate: the output would replace the games being read: choose another --out\n";
    return EXIT_BAD_INPUT;
  }

  std::string preface;
  std::vector<SourceGame> games = readGames(bytes, preface);
  int totalPositions = 0;
  for (std::size_t i = 0; i < games.size(); ++i) {
    totalPositions += games[i].searches;
    if (!games[i].problem.empty())
      std::cerr << "annotate: " << gameName(games[i], i) << ": " << games[i].problem << "; copied as it was\n";
  }

  Output output(options.out);
  output.write(preface);
  interrupted.store(false);
  struct sigaction onCtrlC = {}, before = {};
  onCtrlC.sa_handler = onInterrupt;
  sigemptyset(&onCtrlC.sa_mask);
  sigaction(SIGINT, &onCtrlC, &before);

  const bool terminal = isatty(STDERR_FILENO) == 1;
  const auto started = std::chrono::steady_clock::now();
  const auto secondsSoFar = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  };
  AnnotationRun annotation(options, games);
  const int jobCount = std::min<int>(options.jobs, std::max<int>(1, int(games.size())));
  std::vector<std::thread> jobs;
  for (int number = 0; number < jobCount; ++number)
    jobs.emplace_back([&annotation, number] { annotation.job(number); });

  std::size_t written = 0; // games written; while running, every game before the next in file order
  bool writeFailed = false;
  std::string engineFault;
  // Writes the games done in file order from the first not yet written; false once the engine has failed.
  const auto writeReady = [&](std::chrono::milliseconds wait) {
    for (const std::size_t index : annotation.waitForGames(written, wait)) {
      ReviewedText result = annotation.take(index);
      if (!result.engineFault.empty()) {
        engineFault = result.engineFault;
        return false;
      }
      if (!output.write(result.text)) writeFailed = true;
      ++written;
      if (terminal) std::cerr << "\r\033[K";
      std::cerr << "annotate: " << result.summary << '\n';
    }
    return true;
  };
  while (written < games.size() && !annotation.stopping() && !writeFailed) {
    if (!writeReady(PROGRESS_PERIOD)) break;
    if (terminal)
      std::cerr << '\r'
                << progressBar(annotation.gamesDone(), int(games.size()), annotation.positionsDone(), totalPositions,
                               secondsSoFar())
                << "\033[K" << std::flush;
  }
  interrupted.store(true); // the jobs stop at their next look
  for (std::thread& job : jobs) job.join();
  sigaction(SIGINT, &before, nullptr);
  if (terminal) std::cerr << "\r\033[K";
  // Games the jobs ended meanwhile, and after a stop those done beyond a game not done.
  if (!writeFailed)
    for (const std::size_t index : annotation.doneFrom(written)) {
      const ReviewedText result = annotation.take(index);
      if (!output.write(result.text)) writeFailed = true;
      ++written;
      std::cerr << "annotate: " << result.summary << '\n';
    }

  const bool committed = !writeFailed && output.commit();
  const double seconds = secondsSoFar();
  const int positions = annotation.positionsDone();
  char rate[64];
  std::snprintf(rate, sizeof rate, "%.2f", seconds > 0 ? positions / seconds : 0.0);
  std::cerr << "annotate: " << written << " of " << games.size() << " games, " << positions << " positions in "
            << clockText(seconds) << " (" << rate << " positions a second, " << jobCount << " jobs)\n";
  if (!committed) {
    std::cerr << "annotate: " << SAVE_ERROR_TEXT << (options.out.empty() ? "" : " (" + options.out + ")") << '\n';
    return EXIT_CHECK_FAILED;
  }
  if (!engineFault.empty()) {
    std::cerr << "annotate: " << engineFault << "; the " << written << " games done are written\n";
    return EXIT_CHECK_FAILED;
  }
  if (written < games.size()) {
    std::cerr << "annotate: stopped; the " << written << " games done are written\n";
    return EXIT_INTERRUPTED;
  }
  return EXIT_OK;
}

const RegisterCommand registration({"annotate", USAGE + 9,
                                    "review every game of a PGN file with an engine and write it with scores, "
                                    "marks and best moves",
                                    run});

} // namespace
} // namespace tarn::cli
