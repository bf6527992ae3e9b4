#include "game/GameIndexer.h"

#include "game/PgnReader.h"
#include "game/PgnTag.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <istream>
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
// A tag section or token longer than this (a damaged file) ends where the window does.
constexpr std::size_t MAX_UNIT_BYTES = std::size_t(64) << 20;

// What each byte can be in the movetext, looked up once a byte.
enum CharKind : std::uint8_t { KIND_BLANK = 1, KIND_LETTER = 2, KIND_DIGIT = 4, KIND_MOVE = 8 };
constexpr std::array<std::uint8_t, 256> CHAR_KINDS = [] {
  std::array<std::uint8_t, 256> kinds{};
  for (const char c : {' ', '\t', '\n', '\r', '\v', '\f'}) kinds[std::uint8_t(c)] = KIND_BLANK;
  for (int c = 'a'; c <= 'z'; ++c) kinds[std::size_t(c)] = KIND_LETTER | KIND_MOVE;
  for (int c = 'A'; c <= 'Z'; ++c) kinds[std::size_t(c)] = KIND_LETTER | KIND_MOVE;
  for (int c = '0'; c <= '9'; ++c) kinds[std::size_t(c)] = KIND_DIGIT | KIND_MOVE;
  for (const char c : {'-', '=', '+'}) kinds[std::uint8_t(c)] = KIND_MOVE;
  return kinds;
}();

constexpr bool isBlank(unsigned char c) { return CHAR_KINDS[c] & KIND_BLANK; }
constexpr bool isDigit(unsigned char c) { return CHAR_KINDS[c] & KIND_DIGIT; }
// The characters after the first of a move: "Nbxd8=Q+".
constexpr bool isMoveCharacter(unsigned char c) { return CHAR_KINDS[c] & KIND_MOVE; }

// The first of `from`..`to` that is `a` or `b`, or `to`. Eight bytes at a
// time: comments are most of a game's bytes, and each must be searched for
// both its end and a "[" that might open a game.
const char* findEither(const char* from, const char* to, char a, char b) {
  constexpr std::uint64_t ONES = 0x0101010101010101ULL;
  constexpr std::uint64_t HIGHS = 0x8080808080808080ULL;
  if constexpr (std::endian::native == std::endian::little) {
    const std::uint64_t spreadA = ONES * std::uint8_t(a);
    const std::uint64_t spreadB = ONES * std::uint8_t(b);
    for (; to - from >= 8; from += 8) {
      std::uint64_t word;
      std::memcpy(&word, from, sizeof word);
      const std::uint64_t xa = word ^ spreadA;
      const std::uint64_t xb = word ^ spreadB;
      // A byte of xa or xb is zero where the word holds a or b.
      const std::uint64_t found = ((xa - ONES) & ~xa & HIGHS) | ((xb - ONES) & ~xb & HIGHS);
      if (found) return from + std::countr_zero(found) / 8;
    }
  }
  while (from < to && *from != a && *from != b) ++from;
  return from;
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
  // Most tags are not listed; their length alone usually tells.
  switch (name.size()) {
  case 3:
  case 4:
  case 5:
  case 6:
  case 8: break;
  default: return NOT_LISTED;
  }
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

// Where the bytes come from: all at once (text in memory) or a stream read
// in windows. A window is a part of the input held in one buffer; every
// position below is within the window, and the window starts at base_ in
// the input. A token or a tag section cut by the window's end is read again
// whole from the next window, which starts at its first byte.
class Scanner {
public:
  Scanner(std::string_view bytes, const std::atomic<bool>* stop, const IndexSink& sink, const IndexBatching& batching)
      : bytes_(bytes), total_(bytes.size()), last_(true), stop_(stop), sink_(sink), batching_(batching),
        lastBatch_(Clock::now()) {}
  Scanner(std::istream& in, std::uint64_t totalBytes, const std::atomic<bool>* stop, const IndexSink& sink,
          const IndexBatching& batching)
      : in_(&in), total_(totalBytes), last_(false), stop_(stop), sink_(sink), batching_(batching),
        lastBatch_(Clock::now()) {}

  bool run();

private:
  // Reads a tag section at `at` (a "[") as ReadTags does. Returns where it
  // ends when its first tag is Event, filling tags_; otherwise npos, with
  // needMore_ set when the window ended first.
  std::size_t readTagSection(std::size_t at);
  std::size_t skipBlanks(std::size_t at) const {
    while (at < bytes_.size() && isBlank(static_cast<unsigned char>(bytes_[at]))) ++at;
    return at;
  }
  // Whether a unit of reading ran into the window's end before it could
  // finish, when the input goes on: it is then read again from the next window.
  bool cut(std::size_t at) {
    if (at < bytes_.size() || last_) return false;
    needMore_ = true;
    return true;
  }
  // Reads movetext from `at` up to the next "[" (returned), the window's end,
  // or (needMore_ set) the start of a token the window cut; stops at once
  // when the main line has ended.
  std::size_t readMovetext(std::size_t at);
  // Whether the "[" at `at` may open a game's tags: its name is Event (or
  // "vent"). Most "[" in movetext open commands in comments ("[%clk ...]").
  bool mayOpenGame(std::size_t at);
  void unrecognized(std::size_t at, std::size_t length) { movetext_.messages.unrecognized(bytes_.substr(at, length)); }
  void startGame(std::uint64_t offset);
  void finishGame(bool atEnd);
  // Moves the window on, keeping its bytes from `keepFrom`; false at the
  // input's end. Returns the new position of `keepFrom` in `at`.
  bool nextWindow(std::size_t& at);
  // Hands on the pending batch when it is time; false when asked to stop.
  bool maybeHandOn(std::size_t at);
  void handOn(std::uint64_t position, bool done);

  std::string_view bytes_; // the window
  std::istream* in_ = nullptr;
  std::string buffer_; // the window's bytes when reading a stream
  std::uint64_t base_ = 0;
  std::uint64_t total_;
  bool last_;              // the window ends where the input ends
  bool needMore_ = false;  // a unit was cut by the window's end
  bool forceLast_ = false; // a unit too long for any window is read as if the input ended there
  const std::atomic<bool>* stop_;
  const IndexSink& sink_;
  IndexBatching batching_;

  TextInterner texts_;
  GameIndexBatch pending_;
  std::uint64_t gamesFound_ = 0;
  bool firstHandedOn_ = false;
  Clock::time_point lastBatch_;
  std::uint64_t clockCheckAt_ = CLOCK_CHECK_BYTES;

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
    if (cut(at)) return std::string_view::npos;
    if (at >= size || bytes_[at] != '[') return at;
    at = skipBlanks(at + 1);
    const std::size_t nameStart = at;
    while (at < size) {
      const char c = bytes_[at];
      if (isBlank(static_cast<unsigned char>(c)) || c == '[' || c == '"' || c == ']') break;
      ++at;
    }
    if (cut(at)) return std::string_view::npos;
    std::string_view name = bytes_.substr(nameStart, std::min(at - nameStart, PGN_TEXT_LIMIT));
    if (first && name == "vent") name = "Event";
    if (first && name != "Event") return std::string_view::npos;

    // The value between double quotes, then everything up to the "]".
    const ListedTag listed = listedTag(name);
    at = skipBlanks(at);
    if (cut(at)) return std::string_view::npos;
    if (at < size && bytes_[at] == '"') {
      const std::size_t valueStart = ++at;
      bool escaped = false;
      for (;;) {
        at = std::size_t(findEither(bytes_.data() + at, bytes_.data() + size, '"', '\\') - bytes_.data());
        if (at >= size || bytes_[at] == '"') break;
        // A backslash keeps the quote or backslash after it in the value.
        if (at + 1 < size && (bytes_[at + 1] == '"' || bytes_[at + 1] == '\\')) {
          escaped = true;
          ++at;
        }
        ++at;
      }
      // A backslash last in the window may escape the first quote of the next.
      if (cut(at) || (at == size - 1 && bytes_[at] == '\\' && cut(size))) return std::string_view::npos;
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
    if (!close && cut(at)) return std::string_view::npos;
  }
}

void Scanner::startGame(std::uint64_t offset) {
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

std::size_t Scanner::readMovetext(std::size_t at) {
  MovetextState& state = movetext_;
  const std::size_t to = bytes_.size();
  const char* const data = bytes_.data();
  // Whether the window cut a token that ends at `end`; inline for the usual case.
  const auto tokenCut = [this, to](std::size_t end) { return end >= to && cut(end); };
  while (at < to) {
    if (state.inComment) {
      // Comments are short and many hold a "[" ("{ [%clk 0:03:00] }"): one pass looks for both.
      at = std::size_t(findEither(data + at, data + to, '}', '[') - data);
      if (at == to || data[at] == '[') return at;
      ++at;
      state.inComment = false;
      continue;
    }
    if (state.inLineComment) {
      while (at < to && data[at] != '\n' && data[at] != '\r' && data[at] != '[') ++at;
      if (at == to || data[at] == '[') return at;
      state.inLineComment = false;
      continue;
    }
    if (state.ended) return at; // the reader stops at the result; the rest up to the next game is not read

    // Tokens up to a comment, a "[" or the window's end. The count of the
    // main line's moves stays in a register meanwhile.
    std::uint32_t plies = state.plies;
    const auto leave = [&state, &plies](std::size_t position) {
      state.plies = plies;
      return position;
    };
    for (;;) {
      if (at >= to) return leave(to);
      const auto c = static_cast<unsigned char>(data[at]);
      const std::uint8_t kind = CHAR_KINDS[c];
      if (kind & KIND_BLANK) {
        ++at;
        continue;
      }
      const std::size_t start = at++;
      // Moves first: they are most of the tokens.
      if (kind & KIND_LETTER) {
        while (at < to && isMoveCharacter(static_cast<unsigned char>(data[at]))) ++at;
        if (tokenCut(at)) return leave(start);
        if (state.depth == 0) ++plies;
        continue;
      }
      if (kind & KIND_DIGIT) {
        if (tokenCut(at + 1)) return leave(start); // the two bytes after the digit tell what it starts
        const char next = at < to ? data[at] : ' ';
        const char third = at + 1 < to ? data[at + 1] : ' ';
        if (c == '0' && next == '-' && (third == '0' || third == 'O' || third == 'o')) {
          ++at;
          while (at < to && isCastlingCharacter(static_cast<unsigned char>(data[at]))) ++at;
          if (tokenCut(at)) return leave(start);
          if (state.depth == 0) ++plies;
        } else if (next != '-' && next != '/') {
          while (at < to && (isDigit(static_cast<unsigned char>(data[at])) || data[at] == '.')) ++at;
          if (tokenCut(at)) return leave(start);
        } else {
          // A result, read up to white space (or a "[" that may open the next game);
          // inside variations the ")" glued to it close them.
          while (at < to && !isBlank(static_cast<unsigned char>(data[at])) && data[at] != '[') ++at;
          if (tokenCut(at)) return leave(start);
          if (state.depth > 0) {
            state.depth -= std::min<int>(state.depth, int(std::count(data + start, data + at, ')')));
          } else {
            // The reader stops at any result token but records only a real result: "1-" cut short is none.
            state.ended = true;
            const std::string_view result = bytes_.substr(start, at - start);
            state.resultSeen = result == "1-0" || result == "0-1" || result == "1/2-1/2";
            return leave(at);
          }
        }
        continue;
      }
      switch (c) {
      case '[': return leave(start);
      case '{': state.inComment = true; break;
      case ';': state.inLineComment = true; break;
      case '(':
        if (state.depth == 0 && plies == 0) unrecognized(start, 1);
        ++state.depth;
        break;
      case ')':
        if (state.depth == 0)
          unrecognized(start, 1);
        else
          --state.depth;
        break;
      case '!':
      case '?':
        while (at < to && (data[at] == '!' || data[at] == '?')) ++at;
        if (tokenCut(at)) return leave(start);
        if (at - start > LONGEST_MARK) unrecognized(start, at - start);
        break;
      case '$': {
        const std::size_t digits = at;
        while (at < to && isDigit(static_cast<unsigned char>(data[at]))) ++at;
        if (tokenCut(at)) return leave(start);
        if (at == digits) unrecognized(start, 1);
        break;
      }
      case '*':
        if (state.depth == 0) {
          state.ended = true;
          state.resultSeen = true;
          return leave(at);
        }
        break;
      case '#': break;
      default: {
        // Any other character, reported whole when it is UTF-8.
        const int more = continuationBytes(c);
        if (more > 0 && tokenCut(at + std::size_t(more) - 1)) return leave(start);
        for (int left = more; left > 0 && at < to && isContinuationByte(data[at]); --left) ++at;
        unrecognized(start, at - start);
        break;
      }
      }
      if (state.inComment || state.inLineComment) {
        state.plies = plies;
        break;
      }
    }
  }
  return to;
}

bool Scanner::mayOpenGame(std::size_t at) {
  at = skipBlanks(at + 1);
  // "Event" and the byte after it.
  constexpr std::size_t LOOKAHEAD = 6;
  if (cut(at + LOOKAHEAD - 1)) return false;
  std::string_view rest = bytes_.substr(at);
  if (rest.starts_with("Event"))
    rest.remove_prefix(5);
  else if (rest.starts_with("vent"))
    rest.remove_prefix(4);
  else
    return false;
  if (rest.empty()) return true;
  const auto c = static_cast<unsigned char>(rest[0]);
  return isBlank(c) || c == '[' || c == '"' || c == ']';
}

bool Scanner::nextWindow(std::size_t& at) {
  if (!in_) return false;
  if (forceLast_) {
    forceLast_ = false;
    last_ = false;
  }
  if (last_) return false;
  const std::size_t keep = bytes_.size() - at;
  if (keep >= MAX_UNIT_BYTES) {
    // No real tag section or token comes near this: it is read as if the input ended here.
    last_ = forceLast_ = true;
    needMore_ = false;
    return true;
  }
  std::size_t size = std::max(buffer_.size(), std::max<std::size_t>(batching_.streamWindow, 1));
  while (keep * 2 > size) size *= 2;
  if (size != buffer_.size()) {
    std::string larger(size, '\0');
    if (keep > 0) std::memcpy(larger.data(), bytes_.data() + at, keep);
    buffer_.swap(larger);
  } else if (keep > 0) {
    std::memmove(buffer_.data(), bytes_.data() + at, keep);
  }
  base_ += at;
  in_->read(buffer_.data() + keep, std::streamsize(buffer_.size() - keep));
  const auto got = std::size_t(in_->gcount());
  last_ = keep + got < buffer_.size();
  bytes_ = std::string_view(buffer_.data(), keep + got);
  at = 0;
  needMore_ = false;
  return true;
}

void Scanner::handOn(std::uint64_t position, bool done) {
  texts_.handOn(pending_);
  IndexProgress progress;
  progress.bytesRead = position;
  progress.totalBytes = std::max(total_, position);
  progress.games = gamesFound_;
  progress.done = done;
  sink_(std::move(pending_), progress);
  pending_ = GameIndexBatch{};
  firstHandedOn_ = true;
  lastBatch_ = Clock::now();
}

bool Scanner::maybeHandOn(std::size_t at) {
  const std::uint64_t position = base_ + at;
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
  std::size_t at = 0;
  if (in_) nextWindow(at);
  if (bytes_.starts_with(BYTE_ORDER_MARK)) at = BYTE_ORDER_MARK.size();
  for (;;) {
    if (needMore_ || at >= bytes_.size()) {
      if (!nextWindow(at)) break;
      continue;
    }
    const std::size_t size = bytes_.size();
    std::size_t bracket = size;
    if (inGame_ && !movetext_.ended) {
      at = readMovetext(at);
      // A result ended the main line: the next game's "[" is looked for from there.
      if (needMore_ || at >= size || bytes_[at] != '[') continue;
      bracket = at;
    } else if (const void* found = std::memchr(bytes_.data() + at, '[', size - at)) {
      bracket = std::size_t(static_cast<const char*>(found) - bytes_.data());
    } else {
      at = size;
      continue;
    }
    const bool mayOpen = mayOpenGame(bracket);
    const std::size_t tagsEnd = mayOpen && !needMore_ ? readTagSection(bracket) : std::string_view::npos;
    if (needMore_) {
      at = bracket;
      continue;
    }
    if (tagsEnd != std::string_view::npos) {
      finishGame(false);
      startGame(base_ + bracket);
      at = tagsEnd;
      if (!maybeHandOn(at)) return false;
      continue;
    }
    // Not a game's tags: the "[" belongs to the movetext, where outside a
    // comment it ends the main line as the reader ends it.
    if (inGame_ && !movetext_.ended && !movetext_.inComment && !movetext_.inLineComment) {
      if (movetext_.depth > 0)
        unrecognized(bracket, 1);
      else
        movetext_.ended = true;
    }
    at = bracket + 1;
    if (base_ + at >= clockCheckAt_ && !maybeHandOn(at)) return false;
  }
  finishGame(true);
  if (stop_ && stop_->load(std::memory_order_relaxed)) return false;
  handOn(base_ + bytes_.size(), true);
  return true;
}

} // namespace

bool ScanGameIndex(std::string_view bytes, const std::atomic<bool>* stop, const IndexSink& sink,
                   const IndexBatching& batching) {
  Scanner scanner(bytes, stop, sink, batching);
  return scanner.run();
}

bool ScanGameStream(std::istream& in, std::uint64_t totalBytes, const std::atomic<bool>* stop, const IndexSink& sink,
                    const IndexBatching& batching) {
  Scanner scanner(in, totalBytes, stop, sink, batching);
  return scanner.run();
}

namespace {

// A whole index built at once needs no batches on the way.
constexpr IndexBatching WHOLE_AT_ONCE{std::chrono::hours(1), std::chrono::hours(1)};

IndexSink appendTo(GameIndex& index) {
  return [&index](GameIndexBatch&& batch, const IndexProgress&) { index.append(std::move(batch)); };
}

} // namespace

GameIndex IndexGameStream(std::istream& in, std::size_t window) {
  GameIndex index;
  IndexBatching batching = WHOLE_AT_ONCE;
  if (window > 0) batching.streamWindow = window;
  ScanGameStream(in, 0, nullptr, appendTo(index), batching);
  return index;
}

GameIndex IndexGames(std::string_view bytes) {
  GameIndex index;
  ScanGameIndex(bytes, nullptr, appendTo(index), WHOLE_AT_ONCE);
  return index;
}

} // namespace tarn
