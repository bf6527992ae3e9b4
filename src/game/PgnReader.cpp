#include "game/PgnReader.h"

#include "board/Fen.h"
#include "board/MakeMove.h"
#include "board/Notation.h"
#include "game/GameRules.h"

#include <algorithm>
#include <istream>
#include <limits>

namespace tarn {

namespace {

constexpr int END_OF_STREAM = std::char_traits<char>::eof();

// The white space of the C locale.
constexpr bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
constexpr bool isDigit(int c) { return c >= '0' && c <= '9'; }
constexpr bool isLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// The characters after the first of a move: "Nbxd8=Q+".
constexpr bool isMoveCharacter(int c) { return isLetter(c) || isDigit(c) || c == '-' || c == '=' || c == '+'; }
// The characters after "0-" in castling written with zeros: "0-0", "0-0-0+", "0-O".
constexpr bool isCastlingCharacter(int c) { return c == '-' || c == '0' || c == 'O' || c == 'o' || c == '+'; }
constexpr bool isContinuationByte(int c) { return (c & 0xC0) == 0x80; }
// The continuation bytes a UTF-8 lead byte announces; 0 for anything else.
constexpr int continuationBytes(int c) {
  return c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
}

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr std::string_view VALID_RESULTS[] = {"1-0", "0-1", "1/2-1/2"};

// A game's own tags and comments are kept up to this length: far beyond any
// real one, yet a damaged file cannot fill the memory.
constexpr std::size_t GAME_TEXT_LIMIT = 1 << 20;

// Appends c unless the text is full: longer texts are cut, never overrun.
void keep(std::string& text, int c, std::size_t limit = PGN_TEXT_LIMIT) {
  if (text.size() < limit) text.push_back(char(c));
}

void skipBlanks(std::istream& in) {
  while (isBlank(in.peek())) in.get();
}

// A UTF-8 byte order mark at the stream position is skipped; anything else is left.
void skipByteOrderMark(std::istream& in) {
  const std::streampos start = in.tellg();
  char bytes[3] = {};
  if (in.read(bytes, 3) && std::string_view(bytes, 3) == BYTE_ORDER_MARK) return;
  in.clear();
  in.seekg(start);
}

// After the "[": the name, up to white space, "[", a double quote or the end.
std::string readTagName(std::istream& in, std::size_t limit = PGN_TEXT_LIMIT) {
  std::string name;
  for (int c = in.peek(); c != END_OF_STREAM && !isBlank(c) && c != '[' && c != '"' && c != ']'; c = in.peek())
    keep(name, in.get(), limit);
  return name;
}

// After the name: the value between double quotes (empty when none follows),
// then everything up to and including "]". A backslash inside the value
// keeps the character after it, so that \" and \\ stand for " and \.
std::string readTagValueAndEnd(std::istream& in, std::size_t limit = PGN_TEXT_LIMIT) {
  std::string value;
  skipBlanks(in);
  if (in.peek() == '"') {
    in.get();
    for (int c = in.get(); c != END_OF_STREAM && c != '"'; c = in.get()) {
      if (c == '\\' && (in.peek() == '"' || in.peek() == '\\')) c = in.get();
      keep(value, c, limit);
    }
  }
  for (int c = in.get(); c != END_OF_STREAM && c != ']'; c = in.get()) {
  }
  return value;
}

// Reads the rest of a line (a ";" comment).
void skipLine(std::istream& in) {
  for (int c = in.peek(); c != END_OF_STREAM && c != '\n' && c != '\r'; c = in.peek()) in.get();
}

// A character as the message shows it: printable text as it stands, any
// other byte as \xNN.
std::string printable(std::string_view character) {
  const auto lead = static_cast<unsigned char>(character.empty() ? 0 : character[0]);
  const bool isAscii = !character.empty() && std::all_of(character.begin(), character.end(), [](char c) {
    return static_cast<unsigned char>(c) > ' ' && static_cast<unsigned char>(c) < 0x7F;
  });
  const bool isText = isAscii || (character.size() > 1 && std::size_t(continuationBytes(lead)) + 1 == character.size());
  if (isText) return std::string(character);
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string shown;
  for (const char c : character) {
    const auto byte = static_cast<unsigned char>(c);
    shown += {'\\', 'x', HEX[byte >> 4], HEX[byte & 0xF]};
  }
  return shown;
}

} // namespace

GameTags ReadTags(std::istream& in) {
  GameTags game;
  for (bool first = true;; first = false) {
    skipBlanks(in);
    if (in.peek() != '[') break;
    if (game.offset < 0) game.offset = in.tellg();
    in.get();
    skipBlanks(in);
    PgnTag tag;
    tag.name = readTagName(in);
    // Only a game that starts with Event has tags.
    if (first && tag.name == "vent") tag.name = "Event";
    if (first && tag.name != "Event") break;
    tag.value = readTagValueAndEnd(in);
    game.tags.push_back(std::move(tag));
  }
  return game;
}

std::string DescribeGame(const std::vector<PgnTag>& tags) {
  // A surname written first keeps only the surname.
  const auto surname = [](const std::string& name) { return name.substr(0, name.find(',')); };
  std::string text = surname(TagValue(tags, "White"));
  text += '-';
  text += surname(TagValue(tags, "Black"));
  text += ", ";
  text += TagValue(tags, "Site");
  const std::string round = TagValue(tags, "Round");
  if (!round.empty() && round[0] != '?') {
    text += '(';
    text += round;
    text += ')';
  }
  text += ' ';
  text += TagValue(tags, "Date").substr(0, 4);
  const std::string result = TagValue(tags, "Result");
  if (result != "*") {
    text += ' ';
    text += result;
  }
  return text;
}

std::vector<std::string> ScanGames(std::istream& in) {
  std::vector<std::string> games;
  skipByteOrderMark(in);
  for (;;) {
    const GameTags game = ReadTags(in);
    if (std::any_of(game.tags.begin(), game.tags.end(), [](const PgnTag& tag) { return tag.name == "Event"; }))
      games.push_back(DescribeGame(game.tags) + '\t' + std::to_string(game.offset));
    // On to the next game's "[". Every pass reads at least one character:
    // ReadTags takes a "[" it finds, and this loop anything else.
    int c = in.peek();
    while (c != END_OF_STREAM && c != '[') {
      in.get();
      c = in.peek();
    }
    if (c == END_OF_STREAM) break;
  }
  return games;
}

std::string GameEntryDescription(const std::string& entry) { return entry.substr(0, entry.rfind('\t')); }

std::streamoff GameEntryOffset(const std::string& entry) {
  const std::size_t tab = entry.rfind('\t');
  if (tab == std::string::npos || tab + 1 == entry.size()) return -1;
  std::streamoff offset = 0;
  for (std::size_t i = tab + 1; i < entry.size(); ++i) {
    if (!isDigit(entry[i]) || offset > (std::numeric_limits<std::streamoff>::max() - 9) / 10) return -1;
    offset = offset * 10 + (entry[i] - '0');
  }
  return offset;
}

int NextToken(std::istream& in, std::string& text) {
  text.clear();
  skipBlanks(in);
  const int c = in.get();
  if (c == END_OF_STREAM) return TOKEN_END;
  if (c == '{') {
    for (int inside = in.get(); inside != END_OF_STREAM && inside != '}'; inside = in.get()) keep(text, inside);
    return TOKEN_COMMENT;
  }
  if (isDigit(c)) {
    keep(text, c);
    if (c == '0' && in.peek() == '-') {
      keep(text, in.get());
      const int third = in.peek();
      if (third == '0' || third == 'O' || third == 'o') {
        while (isCastlingCharacter(in.peek())) keep(text, in.get());
        return TOKEN_MOVE;
      }
    } else if (in.peek() != '-' && in.peek() != '/') {
      while (isDigit(in.peek()) || in.peek() == '.') keep(text, in.get());
      return TOKEN_MOVE_NUMBER;
    }
    // A result: "1-0", "0-1", "1/2-1/2", read up to white space.
    for (int next = in.peek(); next != END_OF_STREAM && !isBlank(next); next = in.peek()) keep(text, in.get());
    return TOKEN_RESULT;
  }
  if (isLetter(c)) {
    keep(text, c);
    while (isMoveCharacter(in.peek())) keep(text, in.get());
    return TOKEN_MOVE;
  }
  keep(text, c);
  if (c == '#') return TOKEN_MATE;
  if (c == '*') return TOKEN_RESULT;
  // One character, so a UTF-8 character is reported whole.
  for (int more = continuationBytes(c); more > 0 && isContinuationByte(in.peek()); --more) keep(text, in.get());
  return TOKEN_OTHER;
}

void PgnMessages::unrecognized(std::string_view character) {
  if (first_.size() < std::size_t(GATHERED_SHOWN))
    first_.push_back("Unrecognized text " + printable(character) + " in PGN file");
  ++unrecognizedCount_;
}

std::vector<std::string> PgnMessages::boxes() const {
  std::vector<std::string> boxes;
  if (unrecognizedCount_ <= SEPARATE_LIMIT) {
    boxes = first_;
  } else {
    std::string gathered;
    for (const std::string& text : first_) gathered += (gathered.empty() ? "" : "\n") + text;
    const int hidden = unrecognizedCount_ - int(first_.size());
    if (hidden > 0)
      gathered += "\n... and " + std::to_string(hidden) + " more, " + std::to_string(unrecognizedCount_) + " in all";
    boxes.push_back(std::move(gathered));
  }
  if (!error_.empty()) boxes.push_back(error_);
  return boxes;
}

namespace {

// Every tag of a game's tag section, in order, whatever its first tag.
std::vector<PgnTag> readAllTags(std::istream& in) {
  std::vector<PgnTag> tags;
  for (skipBlanks(in); in.peek() == '['; skipBlanks(in)) {
    in.get();
    skipBlanks(in);
    PgnTag tag;
    tag.name = readTagName(in, GAME_TEXT_LIMIT);
    tag.value = readTagValueAndEnd(in, GAME_TEXT_LIMIT);
    if (!tag.name.empty()) tags.push_back(std::move(tag));
  }
  return tags;
}

// A comment as the game keeps it: its words with single blanks between them,
// so that line breaks the writer puts into long comments do not change it.
std::string tidyComment(std::string_view text) {
  std::string tidy;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && isBlank(static_cast<unsigned char>(text[at]))) ++at;
    const std::size_t start = at;
    while (at < text.size() && !isBlank(static_cast<unsigned char>(text[at]))) ++at;
    if (at == start) break;
    if (!tidy.empty()) tidy += ' ';
    tidy.append(text.substr(start, at - start));
  }
  return tidy;
}

void appendComment(std::string& comment, const std::string& more) {
  if (more.empty()) return;
  if (!comment.empty()) comment += ' ';
  comment += more;
}

// After "{": the comment up to "}".
std::string readBraceComment(std::istream& in) {
  std::string text;
  for (int c = in.get(); c != END_OF_STREAM && c != '}'; c = in.get()) keep(text, c, GAME_TEXT_LIMIT);
  return tidyComment(text);
}

// After ";": the comment up to the line end.
std::string readLineComment(std::istream& in) {
  std::string text;
  for (int c = in.peek(); c != END_OF_STREAM && c != '\n' && c != '\r'; c = in.peek())
    keep(text, in.get(), GAME_TEXT_LIMIT);
  return tidyComment(text);
}

// Where the reading stands in one line of the tree: the last move read (the
// root, or the move a variation branches from, before its first move) and the
// position after it.
struct LineState {
  const GameNode* node;
  Position board;
  bool hasMove = false;       // a move of this line has been read
  std::string pendingComment; // read before the line's next move
};

// Variations nested deeper than this are skipped whole: no real game comes
// near it, and a damaged file cannot make the reading slow or deep.
constexpr std::size_t VARIATION_DEPTH_LIMIT = 64;

// After its "(": the rest of a variation, nested ones and comments included.
void skipVariation(std::istream& in) {
  for (int depth = 1; depth > 0;) {
    const int c = in.get();
    if (c == END_OF_STREAM) return;
    if (c == '{')
      while (in.peek() != END_OF_STREAM && in.get() != '}') {
      }
    else if (c == ';')
      skipLine(in);
    else if (c == '(')
      ++depth;
    else if (c == ')')
      --depth;
  }
}

} // namespace

bool LoadPgnGame(Position& position, std::istream& in, GameLog& log, std::streamoff offset, PgnMessages& messages,
                 std::streamoff* gameEnd) {
  position.SetStartPosition();
  in.clear();
  in.seekg(offset);
  in.clear();
  if (offset == 0) skipByteOrderMark(in);
  const auto noteEnd = [&] {
    if (!gameEnd) return;
    in.clear();
    *gameEnd = in.tellg();
  };

  std::vector<PgnTag> tags = readAllTags(in);
  const std::string fen = TagValue(tags, "FEN");
  if (std::any_of(tags.begin(), tags.end(), [](const PgnTag& tag) { return tag.name == "FEN"; })) {
    if (!SetFromFen(position, fen)) {
      messages.error("Invalid FEN position specified in PGN file");
      position.SetStartPosition();
      noteEnd();
      return false;
    }
    position.keyHistory.clear();
    position.reversibleCount = 0;
  }
  log.setTags(std::move(tags));
  log.setLoaded(true);
  log.setStart(position.sideToMove, fen.empty() ? FenCounters() : ReadFenCounters(fen));

  std::vector<LineState> open; // the lines a "(" left, innermost last
  LineState line{&log.root(), position, false, {}};
  std::string text;
  const auto finish = [&] {
    log.ResetLine();
    noteEnd();
    return true;
  };
  // A glyph belongs to the last move read; before any move it has nothing to mark.
  const auto addGlyph = [&](int nag) {
    if (line.hasMove && nag > 0) log.mutableNode(*line.node).nags.push_back(nag);
  };

  for (;;) {
    skipBlanks(in);
    const int next = in.peek();
    if (next == '{' || next == ';') {
      in.get();
      const std::string comment = next == '{' ? readBraceComment(in) : readLineComment(in);
      if (line.hasMove)
        appendComment(log.mutableNode(*line.node).comment, comment);
      else if (open.empty())
        appendComment(log.mutableNode(log.root()).comment, comment);
      else
        appendComment(line.pendingComment, comment);
      continue;
    }
    // The next game's tags: a game without a result ends here.
    if (next == '[' && open.empty()) return finish();
    if (next == '!' || next == '?') {
      std::string mark;
      while (in.peek() == '!' || in.peek() == '?') keep(mark, in.get());
      const int nag = MoveMarkFromText(mark);
      if (nag == NO_MOVE_MARK) messages.unrecognized(mark);
      addGlyph(nag);
      continue;
    }
    if (next == '$') {
      in.get();
      int nag = 0;
      bool digits = false;
      while (isDigit(in.peek())) {
        digits = true;
        nag = std::min(nag * 10 + (in.get() - '0'), 999);
      }
      if (!digits)
        messages.unrecognized("$");
      else
        addGlyph(nag);
      continue;
    }
    if (next == '(') {
      in.get();
      if (!line.hasMove || open.size() >= VARIATION_DEPTH_LIMIT) {
        messages.unrecognized("(");
        if (line.hasMove) skipVariation(in);
        continue;
      }
      // An alternative to the last move: from the position before it, which
      // the move's own undo state gives back.
      Position before = line.board;
      UnmakeMove(before, line.node->record.move, line.node->record.undo);
      open.push_back(std::move(line));
      line = LineState{open.back().node->parent, std::move(before), false, {}};
      continue;
    }
    if (next == ')') {
      in.get();
      if (open.empty()) {
        messages.unrecognized(")");
        continue;
      }
      line = std::move(open.back());
      open.pop_back();
      continue;
    }

    switch (NextToken(in, text)) {
    case TOKEN_MOVE: {
      const Move move = ParseSan(line.board, line.board.sideToMove, text);
      if (move.isNull() || !IsLegalMove(line.board, move.from, move.to)) {
        messages.badMove(log.moveNumberOf(line.node->ply() + 1), line.board.sideToMove, text);
        return finish();
      }
      GameNode& node = log.AddMove(*line.node, line.board, move, MoveToSan(line.board, move));
      node.commentBefore = std::move(line.pendingComment);
      line.pendingComment.clear();
      MakeMove(line.board, move);
      line.node = &node;
      line.hasMove = true;
      break;
    }
    case TOKEN_OTHER: messages.unrecognized(text); break;
    case TOKEN_RESULT: {
      // A result glued to the ")" that closes variations: "1-0)".
      const auto closing = std::count(text.begin(), text.end(), ')');
      if (!open.empty()) {
        for (auto n = closing; n > 0 && !open.empty(); --n) {
          line = std::move(open.back());
          open.pop_back();
        }
        break;
      }
      if (std::find(std::begin(VALID_RESULTS), std::end(VALID_RESULTS), text) != std::end(VALID_RESULTS)) {
        log.ResetLine();
        log.SetLastResult(text);
      }
      return finish();
    }
    case TOKEN_END: return finish();
    default: break; // move numbers and "#"
    }
  }
}

} // namespace tarn
