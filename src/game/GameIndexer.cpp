#include "game/GameIndexer.h"

#include "game/PgnReader.h"
#include "game/PgnTag.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tarn {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
// The clock is read after this many bytes or games: often enough for timely
// batches, rarely enough to cost nothing.
constexpr std::size_t CLOCK_CHECK_BYTES = 1 << 20;
constexpr std::size_t CLOCK_CHECK_GAMES = 256;
constexpr std::uint16_t MAX_COUNT = std::numeric_limits<std::uint16_t>::max();
constexpr std::size_t LONGEST_MARK = 2; // "!!", "??", "!?", "?!"

constexpr bool isBlank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
constexpr bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
constexpr bool isLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool isMoveCharacter(unsigned char c) {
  return isLetter(c) || isDigit(c) || c == '-' || c == '=' || c == '+';
}
constexpr bool isCastlingCharacter(unsigned char c) { return c == '-' || c == '0' || c == 'O' || c == 'o' || c == '+'; }
constexpr bool isContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }
constexpr int continuationBytes(unsigned char c) {
  return c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
}

// Each distinct text once, in an arena; ids in the order texts were first
// met, so that a batch carries only the texts after the last one handed on.
class TextInterner {
public:
  TextInterner() : slots_(INITIAL_SLOTS, NO_TEXT) {}

  TextId intern(std::string_view text) {
    if (text.empty() || text == "?") return NO_TEXT;
    std::size_t slot = hashOf(text) & (slots_.size() - 1);
    for (; slots_[slot] != NO_TEXT; slot = (slot + 1) & (slots_.size() - 1))
      if (textOf(slots_[slot]) == text) return slots_[slot];
    const auto id = TextId(ends_.size());
    arena_.append(text);
    ends_.push_back(std::uint32_t(arena_.size()));
    slots_[slot] = id;
    if (ends_.size() * 2 > slots_.size()) grow();
    return id;
  }

  // Moves the texts added since the last call into the batch.
  void handOn(GameIndexBatch& batch) {
    const std::uint32_t base = ends_[handedOn_ - 1];
    batch.texts.assign(arena_, base);
    batch.textEnds.clear();
    for (std::size_t id = handedOn_; id < ends_.size(); ++id) batch.textEnds.push_back(ends_[id] - base);
    handedOn_ = ends_.size();
  }

private:
  static constexpr std::size_t INITIAL_SLOTS = 1 << 12;

  static std::uint64_t hashOf(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash ^ (hash >> 29);
  }
  std::string_view textOf(TextId id) const {
    return std::string_view(arena_).substr(ends_[id - 1], ends_[id] - ends_[id - 1]);
  }
  void grow() {
    std::vector<TextId> larger(slots_.size() * 2, NO_TEXT);
    for (TextId id = 1; id < ends_.size(); ++id) {
      std::size_t slot = hashOf(textOf(id)) & (larger.size() - 1);
      while (larger[slot] != NO_TEXT) slot = (slot + 1) & (larger.size() - 1);
      larger[slot] = id;
    }
    slots_ = std::move(larger);
  }

  std::string arena_;
  std::vector<std::uint32_t> ends_{0};
  std::vector<TextId> slots_; // open addressing; NO_TEXT marks a free slot
  std::size_t handedOn_ = 1;
};

// The tags the browser lists, as the scan found them in one tag section.
enum ListedTag : int {
  TAG_WHITE,
  TAG_BLACK,
  TAG_EVENT,
  TAG_SITE,
  TAG_ROUND,
  TAG_DATE,
  TAG_RESULT,
  TAG_WHITE_ELO,
  TAG_BLACK_ELO,
  TAG_ECO,
  LISTED_TAGS,
  NOT_LISTED = LISTED_TAGS
};
constexpr std::string_view LISTED_TAG_NAMES[LISTED_TAGS] = {"White", "Black",  "Event",    "Site",     "Round",
                                                            "Date",  "Result", "WhiteElo", "BlackElo", "ECO"};

ListedTag listedTag(std::string_view name) {
  for (int tag = 0; tag < LISTED_TAGS; ++tag)
    if (name == LISTED_TAG_NAMES[tag]) return ListedTag(tag);
  return NOT_LISTED;
}

std::uint16_t eloOf(std::string_view value) {
  if (value.empty() || value.size() > 5) return 0;
  std::uint32_t elo = 0;
  for (const char c : value) {
    if (!isDigit(static_cast<unsigned char>(c))) return 0;
    elo = elo * 10 + std::uint32_t(c - '0');
  }
  return elo > MAX_COUNT ? 0 : std::uint16_t(elo);
}

// Where the movetext reading stands; carried across the "[" that split it.
struct MovetextState {
  bool inComment = false;     // inside "{...}"
  bool inLineComment = false; // after ";" up to the line end
  bool ended = false;         // a result or the next game's "[" ended the main line
  bool resultSeen = false;
  int depth = 0; // variations open
  std::uint32_t plies = 0;
  PgnMessages messages;
};

class Scanner {
public:
  Scanner(std::string_view bytes, const std::atomic<bool>* stop, const IndexSink& sink, const IndexBatching& batching)
      : bytes_(bytes), stop_(stop), sink_(sink), batching_(batching), lastBatch_(Clock::now()) {}

  bool run();

private:
  // Reads a tag section at `at` (a "[") as ReadTags does. Returns where it
  // ends when its first tag is Event, filling tags_; otherwise npos.
  std::size_t readTagSection(std::size_t at);
  std::size_t skipBlanks(std::size_t at) const {
    while (at < bytes_.size() && isBlank(static_cast<unsigned char>(bytes_[at]))) ++at;
    return at;
  }
  // Reads the movetext bytes [from, to), none of them a "[".
  void readMovetext(std::size_t from, std::size_t to);
  void unrecognized(std::size_t at, std::size_t length) { movetext_.messages.unrecognized(bytes_.substr(at, length)); }
  void startGame(std::size_t offset);
  void finishGame(bool atEnd);
  // Hands on the pending batch when it is time; false when asked to stop.
  bool maybeHandOn(std::size_t position);
  void handOn(std::size_t position, bool done);

  std::string_view bytes_;
  const std::atomic<bool>* stop_;
  const IndexSink& sink_;
  IndexBatching batching_;

  TextInterner texts_;
  GameIndexBatch pending_;
  std::uint64_t gamesFound_ = 0;
  bool firstHandedOn_ = false;
  Clock::time_point lastBatch_;
  std::size_t clockCheckAt_ = CLOCK_CHECK_BYTES;

  bool inGame_ = false;
  IndexedGame game_;
  MovetextState movetext_;
  std::string_view tags_[LISTED_TAGS];
  std::string unescaped_[LISTED_TAGS]; // values with backslashes, rewritten
};

std::size_t Scanner::readTagSection(std::size_t at) {
  for (std::string_view& tag : tags_) tag = {};
  const std::size_t size = bytes_.size();
  for (bool first = true;; first = false) {
    at = skipBlanks(at);
    if (at >= size || bytes_[at] != '[') return at;
    at = skipBlanks(at + 1);
    const std::size_t nameStart = at;
    while (at < size) {
      const char c = bytes_[at];
      if (isBlank(static_cast<unsigned char>(c)) || c == '[' || c == '"' || c == ']') break;
      ++at;
    }
    std::string_view name = bytes_.substr(nameStart, std::min(at - nameStart, PGN_TEXT_LIMIT));
    if (first && name == "vent") name = "Event";
    if (first && name != "Event") return std::string_view::npos;

    // The value between double quotes, then everything up to the "]".
    const ListedTag listed = listedTag(name);
    at = skipBlanks(at);
    if (at < size && bytes_[at] == '"') {
      const std::size_t valueStart = ++at;
      bool escaped = false;
      while (at < size && bytes_[at] != '"') {
        if (bytes_[at] == '\\' && at + 1 < size && (bytes_[at + 1] == '"' || bytes_[at + 1] == '\\')) {
          escaped = true;
          ++at;
        }
        ++at;
      }
      const std::string_view raw = bytes_.substr(valueStart, at - valueStart);
      if (at < size) ++at; // the closing quote
      if (listed != NOT_LISTED && tags_[listed].data() == nullptr) {
        if (!escaped) {
          tags_[listed] = raw.substr(0, PGN_TEXT_LIMIT);
        } else {
          std::string& value = unescaped_[listed];
          value.clear();
          for (std::size_t i = 0; i < raw.size() && value.size() < PGN_TEXT_LIMIT; ++i) {
            if (raw[i] == '\\' && i + 1 < raw.size() && (raw[i + 1] == '"' || raw[i + 1] == '\\')) ++i;
            value.push_back(raw[i]);
          }
          tags_[listed] = value;
        }
      }
    } else if (listed != NOT_LISTED && tags_[listed].data() == nullptr) {
      tags_[listed] = std::string_view("", 0);
    }
    const void* close = at < size ? std::memchr(bytes_.data() + at, ']', size - at) : nullptr;
    at = close ? std::size_t(static_cast<const char*>(close) - bytes_.data()) + 1 : size;
  }
}

void Scanner::startGame(std::size_t offset) {
  game_ = IndexedGame{};
  game_.offset = offset;
  game_.white = texts_.intern(tags_[TAG_WHITE]);
  game_.black = texts_.intern(tags_[TAG_BLACK]);
  game_.event = texts_.intern(tags_[TAG_EVENT]);
  game_.site = texts_.intern(tags_[TAG_SITE]);
  game_.round = texts_.intern(tags_[TAG_ROUND]);
  game_.date = DateOfTag(tags_[TAG_DATE]);
  game_.outcome = OutcomeOfResult(tags_[TAG_RESULT]);
  game_.whiteElo = eloOf(tags_[TAG_WHITE_ELO]);
  game_.blackElo = eloOf(tags_[TAG_BLACK_ELO]);
  game_.eco = EcoNumberOf(tags_[TAG_ECO]);
  movetext_ = MovetextState{};
  inGame_ = true;
}

void Scanner::finishGame(bool atEnd) {
  if (!inGame_) return;
  inGame_ = false;
  const PgnMessages& messages = movetext_.messages;
  std::string damage;
  if (messages.unrecognizedCount() > 0) {
    damage = messages.firstUnrecognized().front();
    if (messages.unrecognizedCount() > 1)
      damage += " (and " + std::to_string(messages.unrecognizedCount() - 1) + " more)";
  } else if (movetext_.inComment) {
    damage = atEnd ? "The file ends inside a comment." : "A comment is not closed before the next game.";
  } else if (!movetext_.resultSeen) {
    damage = atEnd ? "The file ends before the game's result." : "The game has no result before the next game.";
  }
  game_.moves = std::uint16_t(std::min<std::uint32_t>((movetext_.plies + 1) / 2, MAX_COUNT));
  if (!damage.empty()) {
    game_.damaged = 1;
    pending_.damage.emplace_back(std::uint32_t(gamesFound_), std::move(damage));
  }
  pending_.games.push_back(game_);
  ++gamesFound_;
}

void Scanner::readMovetext(std::size_t from, std::size_t to) {
  MovetextState& state = movetext_;
  std::size_t at = from;
  while (at < to) {
    if (state.inComment) {
      const void* close = std::memchr(bytes_.data() + at, '}', to - at);
      if (!close) return;
      at = std::size_t(static_cast<const char*>(close) - bytes_.data()) + 1;
      state.inComment = false;
      continue;
    }
    if (state.inLineComment) {
      while (at < to && bytes_[at] != '\n' && bytes_[at] != '\r') ++at;
      if (at == to) return;
      state.inLineComment = false;
      continue;
    }
    if (state.ended) return; // the reader stops at the result; the rest up to the next game is not read
    const auto c = static_cast<unsigned char>(bytes_[at]);
    if (isBlank(c)) {
      ++at;
      continue;
    }
    const std::size_t start = at++;
    if (c == '{') {
      state.inComment = true;
    } else if (c == ';') {
      state.inLineComment = true;
    } else if (c == '(') {
      if (state.depth == 0 && state.plies == 0) unrecognized(start, 1);
      ++state.depth;
    } else if (c == ')') {
      if (state.depth == 0)
        unrecognized(start, 1);
      else
        --state.depth;
    } else if (c == '!' || c == '?') {
      while (at < to && (bytes_[at] == '!' || bytes_[at] == '?')) ++at;
      if (at - start > LONGEST_MARK) unrecognized(start, at - start);
    } else if (c == '$') {
      const std::size_t digits = at;
      while (at < to && isDigit(static_cast<unsigned char>(bytes_[at]))) ++at;
      if (at == digits) unrecognized(start, 1);
    } else if (isLetter(c)) {
      while (at < to && isMoveCharacter(static_cast<unsigned char>(bytes_[at]))) ++at;
      if (state.depth == 0) ++state.plies;
    } else if (isDigit(c)) {
      const char next = at < to ? bytes_[at] : ' ';
      const char third = at + 1 < to ? bytes_[at + 1] : ' ';
      if (c == '0' && next == '-' && (third == '0' || third == 'O' || third == 'o')) {
        ++at;
        while (at < to && isCastlingCharacter(static_cast<unsigned char>(bytes_[at]))) ++at;
        if (state.depth == 0) ++state.plies;
      } else if (next != '-' && next != '/') {
        while (at < to && (isDigit(static_cast<unsigned char>(bytes_[at])) || bytes_[at] == '.')) ++at;
      } else {
        // A result, read up to white space; inside variations the ")" glued to it close them.
        while (at < to && !isBlank(static_cast<unsigned char>(bytes_[at]))) ++at;
        if (state.depth > 0) {
          state.depth -= std::min<int>(state.depth, int(std::count(bytes_.begin() + std::ptrdiff_t(start),
                                                                   bytes_.begin() + std::ptrdiff_t(at), ')')));
        } else {
          // The reader stops at any result token but records only a real result: "1-" cut short is none.
          state.ended = true;
          const std::string_view result = bytes_.substr(start, at - start);
          state.resultSeen = result == "1-0" || result == "0-1" || result == "1/2-1/2";
        }
      }
    } else if (c == '*') {
      if (state.depth == 0) {
        state.ended = true;
        state.resultSeen = true;
      }
    } else if (c != '#') {
      // Any other character, reported whole when it is UTF-8.
      for (int more = continuationBytes(c); more > 0 && at < to && isContinuationByte(bytes_[at]); --more) ++at;
      unrecognized(start, at - start);
    }
  }
}

void Scanner::handOn(std::size_t position, bool done) {
  texts_.handOn(pending_);
  IndexProgress progress;
  progress.bytesRead = position;
  progress.totalBytes = bytes_.size();
  progress.games = gamesFound_;
  progress.done = done;
  sink_(std::move(pending_), progress);
  pending_ = GameIndexBatch{};
  firstHandedOn_ = true;
  lastBatch_ = Clock::now();
}

bool Scanner::maybeHandOn(std::size_t position) {
  const bool full = pending_.games.size() >= batching_.maxBatchGames;
  const bool timeToLook = full || position >= clockCheckAt_ || pending_.games.size() % CLOCK_CHECK_GAMES == 0;
  if (!timeToLook) return true;
  clockCheckAt_ = position + CLOCK_CHECK_BYTES;
  if (stop_ && stop_->load(std::memory_order_relaxed)) return false;
  const auto interval = firstHandedOn_ ? batching_.laterBatches : batching_.firstBatch;
  if (full || Clock::now() - lastBatch_ >= interval) handOn(position, false);
  return true;
}

bool Scanner::run() {
  const std::size_t size = bytes_.size();
  std::size_t at = bytes_.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK ? BYTE_ORDER_MARK.size() : 0;
  while (at < size) {
    const void* found = std::memchr(bytes_.data() + at, '[', size - at);
    const std::size_t bracket = found ? std::size_t(static_cast<const char*>(found) - bytes_.data()) : size;
    if (inGame_) readMovetext(at, bracket);
    if (bracket == size) break;
    const std::size_t tagsEnd = readTagSection(bracket);
    if (tagsEnd != std::string_view::npos) {
      finishGame(false);
      startGame(bracket);
      at = tagsEnd;
      if (!maybeHandOn(at)) return false;
      continue;
    }
    // Not a game's tags: the "[" belongs to the movetext, where outside a
    // comment it ends the main line as the reader ends it.
    if (inGame_ && !movetext_.inComment && !movetext_.inLineComment) {
      if (movetext_.depth > 0)
        unrecognized(bracket, 1);
      else
        movetext_.ended = true;
    }
    at = bracket + 1;
    if (at >= clockCheckAt_ && !maybeHandOn(at)) return false;
  }
  finishGame(true);
  if (stop_ && stop_->load(std::memory_order_relaxed)) return false;
  handOn(size, true);
  return true;
}

} // namespace

bool ScanGameIndex(std::string_view bytes, const std::atomic<bool>* stop, const IndexSink& sink,
                   const IndexBatching& batching) {
  Scanner scanner(bytes, stop, sink, batching);
  return scanner.run();
}

GameIndex IndexGames(std::string_view bytes) {
  GameIndex index;
  IndexBatching batching;
  batching.firstBatch = batching.laterBatches = std::chrono::hours(1);
  ScanGameIndex(
      bytes, nullptr, [&index](GameIndexBatch&& batch, const IndexProgress&) { index.append(std::move(batch)); },
      batching);
  return index;
}

} // namespace tarn
