/*
 * Cuts PGN text, held whole in memory, into games with one cursor that only moves forward. A call
 * first gathers tag pairs, then walks the movetext up to a result, a tag line or the end of the
 * text, and leaves the cursor there for the next call. Each pass of the loops advances the cursor
 * or leaves the loop, so malformed text still comes to an end. Moves stay text; no position checks
 * them.
 */
#include "game/BookGameReader.h"

#include <cctype>
#include <iterator>

namespace tarn {

namespace {

// The cast matters: std::isspace is undefined for negative values, which non-ASCII bytes give
// where char is signed.
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Characters that end a move token.
bool endsToken(char c) {
  return isSpace(c) || c == '{' || c == '}' || c == '(' || c == ')' || c == ';' || c == '[' || c == ']' || c == '$';
}
bool isResult(const std::string& token) {
  return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
}

// "12.", "12...", "12.e4" and "12...Nf6": the move number goes, the move stays.
std::string withoutMoveNumber(const std::string& token) {
  std::size_t i = 0;
  while (i < token.size() && isDigit(token[i])) ++i;
  // Digits alone ("12") give an empty string; digits with no dot after them ("0-0") are no move
  // number and come back whole.
  if (i == 0 || i == token.size() || token[i] != '.') return i == token.size() ? std::string() : token;
  while (i < token.size() && token[i] == '.') ++i;
  return token.substr(i);
}

// Annotation marks after a move ("e4!?", "Nf3?") and castling with zeros.
std::string cleanMove(std::string move) {
  while (!move.empty() && (move.back() == '!' || move.back() == '?')) move.pop_back();
  // The longer form goes first, since "0-0-0" also starts with "0-0" and would become "O-O-0".
  if (move.starts_with("0-0-0"))
    move.replace(0, 5, "O-O-O");
  else if (move.starts_with("0-0"))
    move.replace(0, 3, "O-O");
  return move;
}

} // namespace

std::string PgnGameText::tag(const std::string& name) const {
  for (const auto& [key, value] : tags)
    if (key == name) return value;
  return {};
}

PgnGameTextReader::PgnGameTextReader(std::istream& in)
    : text(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) {
  // A UTF-8 byte order mark is stepped over; left in, it would end the tag section and be taken
  // for a move.
  if (text.starts_with("\xEF\xBB\xBF")) at = 3;
}

bool PgnGameTextReader::atLineStart() const { return at == 0 || text[at - 1] == '\n' || text[at - 1] == '\r'; }

void PgnGameTextReader::skipSpace() {
  while (at < text.size() && isSpace(text[at])) ++at;
}

void PgnGameTextReader::skipLine() {
  while (at < text.size() && text[at] != '\n') ++at;
}

void PgnGameTextReader::readTag(PgnGameText& game) {
  // [Name "value"], with \" and \\ escaped in the value; a tag cut short by
  // the end of its line keeps what it has.
  ++at;
  skipSpace();
  std::string name, value;
  while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_'))
    name += text[at++];
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  if (at < text.size() && text[at] == '"') {
    ++at;
    while (at < text.size() && text[at] != '"' && text[at] != '\n') {
      if (text[at] == '\\' && at + 1 < text.size() && (text[at + 1] == '"' || text[at + 1] == '\\')) ++at;
      value += text[at++];
    }
  }
  while (at < text.size() && text[at] != ']' && text[at] != '\n') ++at;
  if (at < text.size() && text[at] == ']') ++at;
  if (!name.empty()) game.tags.emplace_back(std::move(name), std::move(value));
}

bool PgnGameTextReader::next(PgnGameText& game) {
  game = PgnGameText{};
  // Tag section.
  for (;;) {
    skipSpace();
    if (at >= text.size()) return false;
    if (text[at] == '[')
      readTag(game);
    else if (text[at] == ';' || (text[at] == '%' && atLineStart()))
      skipLine();
    else
      break;
  }

  // Movetext, up to the result or the next tag section.
  int depth = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (isSpace(c)) {
      ++at;
    } else if (c == '[' && atLineStart()) {
      // The cursor stays on the bracket, so the next call reads it as a tag. This holds inside an
      // unclosed variation too, which therefore cannot swallow the next game.
      break;
    } else if (c == '{') {
      while (at < text.size() && text[at] != '}') ++at;
      if (at < text.size()) ++at;
    } else if (c == ';' || (c == '%' && atLineStart())) {
      skipLine();
    } else if (c == '(') {
      ++depth;
      ++at;
    } else if (c == ')') {
      if (depth > 0) --depth;
      ++at;
    } else if (c == '$') {
      ++at;
      while (at < text.size() && isDigit(text[at])) ++at;
    } else if (endsToken(c)) {
      ++at; // a stray bracket
    } else {
      std::string token;
      while (at < text.size() && !endsToken(text[at])) token += text[at++];
      if (depth > 0) continue;
      // Tested before the move number is stripped, which would leave "1-0" whole and let it
      // through as a move.
      if (isResult(token)) {
        game.result = token;
        return true;
      }
      const std::string move = cleanMove(withoutMoveNumber(token));
      // Drops what is left of "12" and of a lone "...".
      if (move.find_first_not_of('.') != std::string::npos) game.moves.push_back(move);
    }
  }
  return true;
}

} // namespace tarn
