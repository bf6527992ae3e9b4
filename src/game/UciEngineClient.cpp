/*
 * Drives a UCI chess engine purely through lines of text: the owner hands in the engine's output
 * by receive and the time by tick, and gets outgoing lines and results through callbacks. A single
 * state decides what is accepted: start opens the handshake, "uciok" or "readyok" makes the client
 * ready, go begins a search and "bestmove" ends it. One deadline serves whichever answer is
 * awaited, and 0 means none. go also stores the searched position, against which the engine's
 * moves are later read. After a fault incoming lines are ignored, and go refuses until start is
 * called again.
 */
#include "game/UciEngineClient.h"

#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "board/MakeMove.h"
#include "engine/Searcher.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace tarn {

namespace {

constexpr int SCORE_UNITS_PER_PAWN = 64;
constexpr int CENTIPAWNS_PER_PAWN = 100;
// Centipawns beyond this are no score a sane engine sends: kept short of the mate scores.
constexpr long long LARGEST_CENTIPAWNS = 9000;
// Longer mates are shown as this long: the score stays among the mate scores.
constexpr long long LONGEST_MATE_MOVES = (MATE - MATE_BOUND) / 2 - 1;
constexpr long long DEEPEST_REPORTED_DEPTH = 999;
// Four FEN fields without move counters. UciPositionCommand compares whole strings, so this must
// match the writer's text exactly.
const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// Splits at any whitespace, so repeated spaces and a trailing carriage return vanish.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> result;
  for (std::string word; in >> word;) result.push_back(word);
  return result;
}

// The whole word must be a number: "12x", an empty word and an overflowing one are refused.
// `value` may have changed even then, so use it only on true.
bool readNumber(const std::string& text, long long& value) {
  const char* end = text.data() + text.size();
  const auto [rest, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && rest == end;
}

// The words from `from` up to the next of `stops` (or the end), joined by single spaces.
std::string phrase(const std::vector<std::string>& tokens, std::size_t& from,
                   std::initializer_list<const char*> stops) {
  std::string text;
  // Stops with `from` on the stop word itself, which the caller then reads as its next key.
  for (; from < tokens.size(); ++from) {
    if (std::find_if(stops.begin(), stops.end(), [&](const char* stop) { return tokens[from] == stop; }) != stops.end())
      break;
    if (!text.empty()) text += ' ';
    text += tokens[from];
  }
  return text;
}

} // namespace

// Fills a local option first, so `option` stays untouched when the line is refused.
bool ParseUciOption(const std::string& line, UciOption& option) {
  const std::vector<std::string> tokens = words(line);
  // The shortest valid line has five words, as in "option name X type button".
  if (tokens.size() < 5 || tokens[0] != "option" || tokens[1] != "name") return false;
  std::size_t at = 2;
  UciOption read;
  // Names may hold spaces: in "option name Skill Level type spin default 20" this reads "Skill
  // Level" and leaves `at` on "type".
  read.name = phrase(tokens, at, {"type"});
  if (read.name.empty() || at + 1 >= tokens.size()) return false;
  const std::string& type = tokens[at + 1];
  if (type == "check")
    read.type = UciOption::Type::Check;
  else if (type == "spin")
    read.type = UciOption::Type::Spin;
  else if (type == "combo")
    read.type = UciOption::Type::Combo;
  else if (type == "button")
    read.type = UciOption::Type::Button;
  else if (type == "string")
    read.type = UciOption::Type::String;
  else
    return false;
  at += 2;
  // Each pass takes one key and the words up to the next key, so "var" may come many times and add
  // a choice each time.
  while (at < tokens.size()) {
    const std::string key = tokens[at++];
    const std::string value = phrase(tokens, at, {"default", "min", "max", "var"});
    if (key == "default") {
      // UCI writes an empty default as "<empty>".
      read.defaultValue = value == "<empty>" ? std::string() : value;
    } else if (key == "var") {
      read.choices.push_back(value);
    } else if (key == "min" || key == "max") {
      long long number = 0;
      if (!readNumber(value, number)) return false;
      (key == "min" ? read.min : read.max) = number;
    } else {
      return false;
    }
  }
  if (read.type == UciOption::Type::Spin && read.min > read.max) return false;
  option = std::move(read);
  return true;
}

std::string UciPositionCommand(const Position& start, const std::vector<Move>& moves) {
  const std::string fen = WriteFen(start, false);
  // The start array is recognised without its counters; other positions are sent with the full
  // FEN.
  std::string command = fen == START_FEN ? std::string("position startpos") : "position fen " + WriteFen(start, true);
  if (!moves.empty()) {
    command += " moves";
    for (const Move& move : moves) command += ' ' + MoveToEngineText(move);
  }
  return command;
}

std::string UciGoCommand(const EngineGoLimits& limits) {
  switch (limits.kind) {
  // With both limits set this gives, for example, "go depth 16 movetime 1000", and the engine
  // stops at whichever comes first.
  case EngineGoLimits::Kind::MoveTime:
    return (limits.depth > 0 ? "go depth " + std::to_string(limits.depth) + " movetime "
                             : std::string("go movetime ")) +
           std::to_string(limits.moveTimeMs);
  case EngineGoLimits::Kind::Depth: return "go depth " + std::to_string(limits.depth);
  case EngineGoLimits::Kind::Infinite: return "go infinite";
  case EngineGoLimits::Kind::Clock:
    return "go wtime " + std::to_string(limits.whiteMs) + " btime " + std::to_string(limits.blackMs) + " winc " +
           std::to_string(limits.whiteIncrementMs) + " binc " + std::to_string(limits.blackIncrementMs);
  }
  return "go";
}

UciEngineClient::UciEngineClient(std::string name, Callbacks callbacks)
    : name_(std::move(name)), callbacks_(std::move(callbacks)) {}

void UciEngineClient::send(const std::string& line) {
  if (callbacks_.send) callbacks_.send(line);
}

void UciEngineClient::fail(EngineFault fault, const std::string& detail) {
  // Only the first fault is reported. The state changes before the callback, so a call made from
  // inside it already finds the client failed.
  if (state_ == State::Failed) return;
  state_ = State::Failed;
  deadline_ = 0;
  if (callbacks_.fault) callbacks_.fault(fault, faultText(fault, detail));
}

std::string UciEngineClient::faultText(EngineFault fault, const std::string& detail) const {
  std::string what;
  switch (fault) {
  case EngineFault::None: what = "no fault"; break;
  case EngineFault::Crashed: what = "stopped running"; break;
  case EngineFault::NoUciOk: what = "did not answer \"uci\" within 10 seconds"; break;
  case EngineFault::NoReadyOk: what = "did not answer \"isready\" within 10 seconds"; break;
  case EngineFault::IllegalBestMove: what = "played an illegal move"; break;
  case EngineFault::MalformedBestMove: what = "sent a malformed move"; break;
  case EngineFault::Hung: what = "did not move in its time"; break;
  }
  return name_ + ": " + what + (detail.empty() ? std::string() : " (" + detail + ")");
}

void UciEngineClient::start(std::int64_t nowMs) {
  state_ = State::Handshake;
  deadline_ = nowMs + EngineWaits::HANDSHAKE_MS;
  send("uci");
}

// "ucinewgame" has no answer of its own, so "isready" follows it. Until "readyok" arrives go
// refuses to search, and the ready callback then fires again.
void UciEngineClient::newGame(std::int64_t nowMs) {
  if (state_ != State::Ready) return;
  send("ucinewgame");
  send("isready");
  state_ = State::WaitingReady;
  deadline_ = nowMs + EngineWaits::READY_MS;
}

void UciEngineClient::setOption(const std::string& name, const std::string& value) {
  if (state_ == State::Failed || state_ == State::Quitting) return;
  // An empty value leaves out the "value" part, which is the form a button option takes.
  send(value.empty() ? "setoption name " + name : "setoption name " + name + " value " + value);
}

bool UciEngineClient::go(const Position& start, const std::vector<Move>& moves, const EngineGoLimits& limits,
                         std::int64_t nowMs) {
  // Nothing is sent unless the client is ready, so a second search can't start before the first
  // one's "bestmove".
  if (state_ != State::Ready) return false;
  // Kept at the end of the moves: the engine's lines and its best move start from here.
  searched_ = start;
  for (const Move& move : moves) MakeMove(searched_, move);
  send(UciPositionCommand(start, moves));
  send(UciGoCommand(limits));
  state_ = State::Searching;
  switch (limits.kind) {
  case EngineGoLimits::Kind::MoveTime: deadline_ = nowMs + limits.moveTimeMs + EngineWaits::HANG_MARGIN_MS; break;
  case EngineGoLimits::Kind::Clock: {
    // The engine may use all it has left on its clock, and its increment.
    const bool white = searched_.sideToMove == WHITE;
    // With 5000 ms left and a 100 ms increment, the engine counts as hung only after 5100 ms plus
    // the margin.
    const std::int64_t left =
        white ? limits.whiteMs + limits.whiteIncrementMs : limits.blackMs + limits.blackIncrementMs;
    deadline_ = nowMs + left + EngineWaits::HANG_MARGIN_MS;
    break;
  }
  case EngineGoLimits::Kind::Depth:
  case EngineGoLimits::Kind::Infinite: deadline_ = 0; break; // no time to keep: "stop" ends it
  }
  return true;
}

void UciEngineClient::stop() {
  // The state stays Searching, since the engine still answers with a "bestmove", which reaches the
  // callback as usual.
  if (state_ == State::Searching) send("stop");
}

void UciEngineClient::quit() {
  if (state_ == State::Failed) return;
  send("quit");
  // Set so that processEnded takes the coming exit as expected and not as a crash.
  state_ = State::Quitting;
  deadline_ = 0;
}

void UciEngineClient::processEnded(const std::string& detail) {
  if (state_ == State::Quitting || state_ == State::Failed || state_ == State::Idle) return;
  fail(EngineFault::Crashed, detail);
}

void UciEngineClient::tick(std::int64_t nowMs) {
  // The deadline itself is still in time; only a later tick raises the fault, and the state tells
  // which answer was missed.
  if (deadline_ == 0 || nowMs <= deadline_) return;
  switch (state_) {
  case State::Handshake: fail(EngineFault::NoUciOk); break;
  case State::WaitingReady: fail(EngineFault::NoReadyOk); break;
  case State::Searching: fail(EngineFault::Hung); break;
  default: deadline_ = 0; break;
  }
}

void UciEngineClient::receive(const std::string& line, std::int64_t) {
  if (state_ == State::Failed || state_ == State::Quitting) return;
  const std::vector<std::string> tokens = words(line);
  if (tokens.empty()) return;
  const std::string& command = tokens[0];
  if (state_ == State::Handshake) {
    if (command == "id" && tokens.size() >= 3) {
      std::size_t at = 2;
      const std::string value = phrase(tokens, at, {});
      if (tokens[1] == "name") name_ = value;
      if (tokens[1] == "author") author_ = value;
    } else if (command == "option") {
      UciOption option;
      // An option line that can't be parsed is skipped and the handshake goes on.
      if (ParseUciOption(line, option)) options_.push_back(std::move(option));
    } else if (command == "uciok") {
      // Ready is set before the callback, so the owner may call newGame or go from within it.
      state_ = State::Ready;
      deadline_ = 0;
      if (callbacks_.ready) callbacks_.ready();
    }
    return;
  }
  if (command == "readyok" && state_ == State::WaitingReady) {
    state_ = State::Ready;
    deadline_ = 0;
    if (callbacks_.ready) callbacks_.ready();
  } else if (command == "info" && state_ == State::Searching) {
    readInfo(line);
  } else if (command == "bestmove" && state_ == State::Searching) {
    readBestMove(line);
  }
  // Anything else is no concern of ours: the protocol says to ignore it.
}

void UciEngineClient::readInfo(const std::string& line) {
  const std::vector<std::string> tokens = words(line);
  AnalysisLine read;
  bool scored = false;
  for (std::size_t at = 1; at < tokens.size(); ++at) {
    const std::string& key = tokens[at];
    if (key == "string") return; // free text to the end of the line
    long long number = 0;
    // Looks one word ahead; a key whose number is missing or unreadable is passed over and its
    // field keeps its default.
    const bool hasNumber = at + 1 < tokens.size() && readNumber(tokens[at + 1], number);
    if (key == "depth" && hasNumber) {
      read.depth = int(std::clamp(number, 0LL, DEEPEST_REPORTED_DEPTH));
      ++at;
    } else if (key == "seldepth" && hasNumber) {
      read.selectiveDepth = int(std::clamp(number, 0LL, DEEPEST_REPORTED_DEPTH));
      ++at;
    } else if ((key == "nodes" || key == "nps") && hasNumber) {
      (key == "nodes" ? read.nodes : read.nodesPerSecond) = std::uint64_t(std::max(number, 0LL));
      ++at;
    } else if (key == "multipv" && hasNumber) {
      read.rank = int(std::clamp(number, 1LL, 500LL));
      ++at;
    } else if (key == "score" && at + 2 < tokens.size() && readNumber(tokens[at + 2], number)) {
      if (tokens[at + 1] == "cp") {
        // Clamped before scaling, so the product can't overflow. Centipawns become 1/64 pawn, cut
        // towards zero: 150 gives 96, -50 gives -32 and 1 gives 0.
        read.value = int(std::clamp(number, -LARGEST_CENTIPAWNS, LARGEST_CENTIPAWNS) * SCORE_UNITS_PER_PAWN /
                         CENTIPAWNS_PER_PAWN);
        scored = true;
      } else if (tokens[at + 1] == "mate") {
        const long long moves = std::clamp(number, -LONGEST_MATE_MOVES, LONGEST_MATE_MOVES);
        // UCI counts mates in moves, the score in plies: "mate 3" is 5 plies, so MATE - 5, and
        // "mate -2" is 4 plies, so -(MATE - 4). "mate 0" gives -MATE, the value of a mated side.
        read.value = moves > 0 ? MATE - int(2 * moves - 1) : -(MATE - int(-2 * moves));
        scored = true;
      }
      // Moves onto the number, so that a bound word would come next.
      at += 2;
      // A bound ("lowerbound", "upperbound") is no score to show.
      if (at + 1 < tokens.size() && (tokens[at + 1] == "lowerbound" || tokens[at + 1] == "upperbound")) return;
    } else if (key == "pv") {
      // A copy, played forward move by move, because each move can only be read in the position it
      // is made from.
      Position position = searched_;
      for (++at; at < tokens.size(); ++at) {
        const Move move = ParseEngineMove(position, tokens[at]);
        if (move.isNull()) break; // the line holds good as far as its moves are legal
        read.moves.push_back(move);
        MakeMove(position, move);
      }
    }
  }
  // Lines without a score or a legal first move, such as bare "nodes" and "nps" updates, are not
  // passed on.
  if (scored && !read.moves.empty() && callbacks_.info) callbacks_.info(read);
}

void UciEngineClient::readBestMove(const std::string& line) {
  const std::vector<std::string> tokens = words(line);
  if (tokens.size() < 2) {
    fail(EngineFault::MalformedBestMove, line);
    return;
  }
  const std::string& text = tokens[1];
  // Checks the shape alone, to tell the two faults apart: "e7e8k" or "0000" is malformed, while
  // "e2e5" passes here and fails below as illegal.
  const bool wellFormed = (text.size() == 4 || text.size() == 5) && text[0] >= 'a' && text[0] <= 'h' &&
                          text[1] >= '1' && text[1] <= '8' && text[2] >= 'a' && text[2] <= 'h' && text[3] >= '1' &&
                          text[3] <= '8' &&
                          (text.size() == 4 || std::string_view("qrbn").find(text[4]) != std::string_view::npos);
  if (!wellFormed) {
    fail(EngineFault::MalformedBestMove, line);
    return;
  }
  Position position = searched_;
  const Move move = ParseEngineMove(position, text);
  if (move.isNull()) {
    fail(EngineFault::IllegalBestMove, text);
    return;
  }
  // The search is closed before the callback, so the owner can start the next one from inside it.
  state_ = State::Ready;
  deadline_ = 0;
  if (callbacks_.bestMove) callbacks_.bestMove(move);
}

} // namespace tarn
