#include "cli/UciSession.h"

#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "board/MakeMove.h"
#include "game/OpeningBook.h"

#include <algorithm>
#include <sstream>

namespace tarn::cli {

namespace {

constexpr std::uint64_t INSTANT_SEARCH_NODES = 64;
constexpr int INSTANT_SEARCH_PLIES = 1;
constexpr long long INSTANT_HASH_MB = 1;
constexpr int INSTANT_PERFT_DEPTH = 2;
// The general book only: the session has no opening style to draw from.
constexpr int GENERAL_BOOK = 0;
constexpr const char* NO_MOVE_TEXT = "0000";

// The first word of a line and the rest after it.
void splitCommand(const std::string& line, std::string& command, std::string& arguments) {
  std::istringstream words(line);
  words >> command;
  std::getline(words, arguments);
  const std::size_t first = arguments.find_first_not_of(" \t");
  arguments = first == std::string::npos ? std::string() : arguments.substr(first);
}

std::int64_t millisecondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

} // namespace

UciSessionLimits UciSessionLimits::InstantSearches() {
  UciSessionLimits limits;
  limits.maxNodes = INSTANT_SEARCH_NODES;
  limits.maxDepth = INSTANT_SEARCH_PLIES;
  limits.maxHashMb = INSTANT_HASH_MB;
  limits.maxPerftDepth = INSTANT_PERFT_DEPTH;
  return limits;
}

UciSession::UciSession(std::ostream& out, UciSessionLimits limits)
    : limits_(std::move(limits)), output_(out), options_(limits_.maxHashMb), display_(output_) {
  searcher_.can_resign = 0;
  searcher_.forced_table = TableDimensionsForMegabytes(std::size_t(options_.hashMb));
  searcher_.on_complete = [this](const Move& best, int) { onSearchComplete(best); };
  runner_ = std::thread([this] { runnerLoop(); });
}

UciSession::~UciSession() {
  quit();
  runner_.join();
  perftWorker_.reset(); // waits for a perft, which cannot be stopped
}

// ---------------------------------------------------------------------------
// Reading

bool UciSession::handleLine(const std::string& rawLine) {
  const PendingLine line{rawLine.empty() || rawLine.back() != '\r' ? rawLine : rawLine.substr(0, rawLine.size() - 1),
                         Clock::now()};
  std::string command, arguments;
  splitCommand(line.text, command, arguments);
  {
    std::lock_guard guard(mutex_);
    if (quitting_) return false;
  }
  if (command.empty()) return true;

  if (command == "isready") {
    answerReady();
  } else if (command == "stop") {
    stop();
  } else if (command == "ponderhit") {
    ponderHit(line.received);
  } else if (command == "quit") {
    quit();
    return false;
  } else {
    // Run it here when nothing is ahead of it and it need not wait; else it
    // waits in the queue for the runner.
    std::unique_lock lock(mutex_);
    if (busy_ || !queue_.empty() || (needsIdle(command) && searching_)) {
      queue_.push_back(line);
      changed_.notify_all();
      return true;
    }
    busy_ = true;
    lock.unlock();
    execute(line);
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
  return true;
}

void UciSession::finish() {
  std::unique_lock lock(mutex_);
  inputEnded_ = true;
  if (holdMove_) {
    searcher_.requestStop(1);
    releaseHeldMove();
  }
  changed_.notify_all();
  changed_.wait(lock, [this] { return quitting_ || (queue_.empty() && !busy_ && !searching_); });
}

bool UciSession::needsIdle(const std::string& command) {
  return command == "go" || command == "setoption" || command == "ucinewgame" || command == "debug";
}

bool UciSession::headCanRun() const {
  if (busy_ || queue_.empty()) return false;
  std::string command, arguments;
  splitCommand(queue_.front().text, command, arguments);
  return !(needsIdle(command) && searching_);
}

// The runner: runs waiting commands once they may run, and stops a search at
// its deadline.
void UciSession::runnerLoop() {
  std::unique_lock lock(mutex_);
  while (!quitting_) {
    if (deadlineArmed_ && Clock::now() >= deadline_) {
      deadlineArmed_ = false;
      searcher_.requestStop(1);
    }
    if (headCanRun()) {
      const PendingLine line = queue_.front();
      queue_.pop_front();
      busy_ = true;
      lock.unlock();
      execute(line);
      lock.lock();
      busy_ = false;
      changed_.notify_all();
      continue;
    }
    if (deadlineArmed_)
      changed_.wait_until(lock, deadline_);
    else
      changed_.wait(lock);
  }
}

// ---------------------------------------------------------------------------
// Commands that wait their turn

void UciSession::execute(const PendingLine& line) {
  std::string command, arguments;
  splitCommand(line.text, command, arguments);
  if (command == "uci")
    identify();
  else if (command == "position")
    setPosition(arguments);
  else if (command == "go")
    go(arguments, line.received);
  else if (command == "setoption")
    setOption(arguments);
  else if (command == "ucinewgame")
    searcher_.clearTable();
  else if (command == "debug")
    setDebug(arguments);
  else if (command == "register") {
    // Nothing to register.
  } else
    output_.remark("unknown command '" + line.text + "'");
}

void UciSession::identify() {
  output_.line("id name Tarn 3.0");
  output_.line("id author the Tarn developers");
  for (const std::string& declaration : options_.declarations()) output_.line(declaration);
  output_.line("uciok");
}

void UciSession::setPosition(const std::string& arguments) {
  std::istringstream words(arguments);
  std::string token;
  words >> token;
  Position position;
  std::string error;
  if (token == "fen") {
    std::string fen, field;
    while (words >> field && field != "moves") fen += (fen.empty() ? "" : " ") + field;
    if (field != "moves") field.clear();
    if (!SetFromFen(position, fen, error)) {
      output_.remark("bad position: " + error + "; position unchanged");
      return;
    }
    token = field;
  } else if (token == "startpos") {
    token.clear();
    words >> token;
  } else {
    output_.remark("position needs startpos or fen; position unchanged");
    return;
  }
  Move last = NO_MOVE;
  if (token == "moves") {
    for (std::string text; words >> text;) {
      const Move move = ParseEngineMove(position, text);
      if (move.isNull()) {
        output_.remark("illegal move " + text + "; position unchanged");
        return;
      }
      MakeMove(position, move);
      last = move;
    }
  } else if (!token.empty()) {
    output_.remark("unexpected '" + token + "' in position; position unchanged");
    return;
  }
  position_ = position;
  lastMove_ = last;
}

void UciSession::setOption(const std::string& arguments) {
  std::string error;
  switch (options_.set(arguments, error)) {
  case OptionAction::NewTableSize:
    searcher_.forced_table = TableDimensionsForMegabytes(std::size_t(options_.hashMb));
    searcher_.clearTable();
    break;
  case OptionAction::ClearTable: searcher_.clearTable(); break;
  case OptionAction::None: break;
  }
  if (!error.empty()) output_.remark(error);
}

void UciSession::setDebug(const std::string& arguments) {
  if (arguments == "on" || arguments == "off")
    debug_ = arguments == "on";
  else
    output_.remark("debug takes on or off");
}

void UciSession::go(const std::string& arguments, Clock::time_point received) {
  GoParameters parameters;
  std::string error;
  if (!ParseGoParameters(arguments, parameters, error)) {
    output_.remark(error + "; no search");
    return;
  }
  if (parameters.perft > 0) {
    if (parameters.perft > limits_.maxPerftDepth) {
      output_.remark("go perft takes a depth from 1 to " + std::to_string(limits_.maxPerftDepth));
      return;
    }
    startPerft(int(parameters.perft));
    return;
  }
  if (playBookMove(parameters)) return;
  TimePlan plan = PlanSearchTime(parameters, position_.sideToMove, options_.moveOverheadMs);
  if (debug_ && plan.deadline_ms > 0)
    output_.remark("time plan: target " + std::to_string(plan.target_cs * 10) + " ms, extra " +
                   std::to_string(plan.extra_cs * 10) + " ms, deadline " + std::to_string(plan.deadline_ms) + " ms");
  startSearch(parameters, plan, received);
}

// With OwnBook on, a move from the book answers a "go" of a game at once.
// Analysis (infinite, ponder, mate, searchmoves) always searches.
bool UciSession::playBookMove(const GoParameters& parameters) {
  if (!options_.ownBook || parameters.infinite || parameters.ponder || parameters.mate > 0 ||
      !parameters.searchMoves.empty())
    return false;
  if (!bookTried_) {
    bookTried_ = true;
    if (limits_.bookFolder.empty())
      output_.remark("no opening book here");
    else
      book_ = std::make_unique<OpeningBook>(limits_.bookFolder,
                                            [this](const std::string& text) { output_.remark("book: " + text); });
  }
  if (!book_) return false;
  const Move move = book_->Probe(position_, GENERAL_BOOK);
  if (move.isNull()) return false;
  const std::string text = MoveToEngineText(move);
  output_.remark("book move " + text);
  // An analysis pane shows only info lines: the book move comes as a line of its own.
  SearchStats line;
  line.depth = 1;
  line.best_line[0] = move;
  output_.line(ProgressLine(line, 0));
  std::lock_guard guard(mutex_);
  writeBestMove("bestmove " + text);
  return true;
}

bool UciSession::fillSearchMoves(const GoParameters& parameters, SearchRequest& request) {
  Position position = position_;
  request.search_move_count = 0;
  for (const std::string& text : parameters.searchMoves) {
    const Move move = ParseEngineMove(position, text);
    if (move.isNull()) {
      output_.remark("searchmoves: " + text + " is not a legal move here; no search");
      return false;
    }
    const bool repeated = std::any_of(request.search_moves, request.search_moves + request.search_move_count,
                                      [&](const Move& listed) { return SameMove(listed, move); });
    if (!repeated && request.search_move_count < MAX_SEARCH_MOVES)
      request.search_moves[request.search_move_count++] = move;
  }
  return true;
}

void UciSession::startSearch(const GoParameters& parameters, const TimePlan& plan, Clock::time_point received) {
  auto request = std::make_unique<SearchRequest>(DepthRequest(position_, MAX_PLY, &stats_));
  if (!fillSearchMoves(parameters, *request)) return;
  if (parameters.depth > 0) request->ply_limit = int(parameters.depth);
  if (limits_.maxDepth > 0) request->ply_limit = std::min(request->ply_limit, limits_.maxDepth);
  request->mate_moves = int(parameters.mate);
  request->multi_pv = int(options_.multiPv);
  request->strength_elo = options_.strengthElo();
  request->last_game_move = lastMove_;
  request->display = &display_;

  // The clock started when the GUI sent "go", which may have waited for an
  // earlier search to end. A pondering search's clock starts at ponderhit.
  const std::int64_t waited = std::max<std::int64_t>(millisecondsBetween(received, Clock::now()), 0);
  TimePlan timing = plan;
  if (timing.deadline_ms > 0 && !parameters.ponder) {
    timing.deadline_ms = std::max<long long>(timing.deadline_ms - waited, 1);
    timing.target_cs = std::uint32_t(std::max<std::int64_t>(std::int64_t(timing.target_cs) - waited / 10, 0));
  }
  // A pondering search runs untimed; ponderhit gives it its time.
  if (!parameters.ponder) {
    request->timing_mode = timing.timing_mode;
    request->time_target = timing.target_cs;
    request->extra_time_amount = timing.extra_cs;
  }

  std::uint64_t nodeLimit = parameters.nodes > 0 ? std::uint64_t(parameters.nodes) : 0;
  if (limits_.maxNodes > 0) nodeLimit = nodeLimit ? std::min(nodeLimit, limits_.maxNodes) : limits_.maxNodes;
  searcher_.node_limit.store(nodeLimit);
  searcher_.tuning = options_.tuning();
  display_.startSearch();

  std::lock_guard guard(mutex_);
  if (quitting_) return;
  const bool holds = (parameters.infinite || parameters.ponder) && !inputEnded_;
  searching_ = true;
  holdMove_ = holds;
  movePending_ = false;
  pondering_ = parameters.ponder;
  ponderInfinite_ = parameters.infinite;
  ponderPlan_ = timing;
  deadlineArmed_ = !parameters.ponder && timing.deadline_ms > 0;
  if (deadlineArmed_) deadline_ = Clock::now() + std::chrono::milliseconds(timing.deadline_ms);
  // Started under the lock, so that a stop from the reader cannot fall
  // between the start and the state above. The previous search's worker has
  // left its completion handler already, so joining it cannot wait for us.
  if (!searcher_.startSearch(*request)) {
    output_.remark("cannot start a search thread");
    holdMove_ = false;
    deadlineArmed_ = false;
    writeBestMove(std::string("bestmove ") + NO_MOVE_TEXT);
    return;
  }
  // No stop can come after the end of the input: an open-ended search stops now.
  if ((parameters.infinite || parameters.ponder) && inputEnded_) searcher_.requestStop(1);
  changed_.notify_all();
}

void UciSession::startPerft(int depth) {
  {
    std::lock_guard guard(mutex_);
    if (quitting_) return;
    searching_ = true;
  }
  perftWorker_.reset(); // the last perft has ended: searching_ was false
  const Position start = position_;
  perftWorker_ = WorkerThread::Start(
      [this, start, depth] {
        Position position = start;
        std::ostringstream text;
        std::uint64_t total = 0;
        for (const PerftDivision& division : PerftDivide(position, depth)) {
          text << MoveToEngineText(division.move) << ": " << division.nodes << '\n';
          total += division.nodes;
        }
        text << "\nNodes searched: " << total;
        output_.line(text.str());
        std::lock_guard guard(mutex_);
        searching_ = false;
        changed_.notify_all();
      },
      ThreadPriority::Normal);
  if (!perftWorker_) {
    output_.remark("cannot start a perft thread");
    std::lock_guard guard(mutex_);
    searching_ = false;
  }
}

// ---------------------------------------------------------------------------
// Commands that act at once

void UciSession::answerReady() {
  std::unique_lock lock(mutex_);
  // The commands ahead of it that can run now are answered first.
  changed_.wait(lock, [this] { return quitting_ || (!busy_ && !headCanRun()); });
  if (!searching_ && queue_.empty() && !quitting_) {
    // The GUI starts its clock after this: the tables are made now, not in the first search.
    busy_ = true;
    lock.unlock();
    searcher_.allocateTables();
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
  output_.line("readyok");
}

void UciSession::stop() {
  std::lock_guard guard(mutex_);
  if (!searching_) return;
  searcher_.requestStop(1);
  releaseHeldMove();
}

void UciSession::ponderHit(Clock::time_point received) {
  std::lock_guard guard(mutex_);
  if (!searching_ || !pondering_) return;
  pondering_ = false;
  const TimePlan& plan = ponderPlan_;
  if (plan.timing_mode != UNTIMED) {
    // The time spent pondering was the opponent's: the clock starts now.
    searcher_.setTiming(plan.timing_mode, searcher_.elapsedTime() + plan.target_cs, plan.extra_cs);
    deadlineArmed_ = true;
    deadline_ = received + std::chrono::milliseconds(plan.deadline_ms);
    changed_.notify_all();
    releaseHeldMove();
  } else if (!ponderInfinite_) {
    releaseHeldMove(); // a depth or node limit: the move goes out when the search ends
  }
}

void UciSession::quit() {
  {
    std::lock_guard guard(mutex_);
    quitting_ = true;
    queue_.clear();
    holdMove_ = false;
    deadlineArmed_ = false;
    changed_.notify_all();
  }
  searcher_.requestStop(1);
}

// ---------------------------------------------------------------------------
// The end of a search

void UciSession::releaseHeldMove() {
  holdMove_ = false;
  if (!movePending_) return;
  movePending_ = false;
  writeBestMove(pendingText_);
}

void UciSession::writeBestMove(const std::string& text) {
  if (!quitting_) output_.line(text);
  searching_ = false;
  deadlineArmed_ = false;
  changed_.notify_all();
}

// On the search worker: the search has ended.
void UciSession::onSearchComplete(const Move& best) {
  // The last info line gives the score and line the move stands on: a search
  // stopped in the middle of a depth may have shown a bound or another move last.
  if (!best.isNull() && stats_.bound == SCORE_EXACT && SameMove(stats_.best_line[0], best)) display_.showResult(stats_);
  display_.finishSearch();
  std::string text = "bestmove " + (best.isNull() ? std::string(NO_MOVE_TEXT) : MoveToEngineText(best));
  Move reply = NO_MOVE;
  if (!best.isNull() && SameMove(stats_.best_line[0], best)) reply = stats_.best_line[1];
  if (reply.isNull()) reply = display_.expectedReply(best);
  if (!best.isNull() && !reply.isNull()) text += " ponder " + MoveToEngineText(reply);

  std::lock_guard guard(mutex_);
  if (holdMove_) {
    movePending_ = true;
    pendingText_ = text;
    deadlineArmed_ = false;
    return;
  }
  writeBestMove(text);
}

} // namespace tarn::cli
