// The PGN reader: tokens, tags, the game list and one game's moves.

#include "game/PgnReader.h"
#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "board/MakeMove.h"
#include "board/MoveGeneration.h"
#include "board/Notation.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace tarn {
namespace {

// "kind:text" for each token up to the end of the stream.
std::vector<std::string> Tokens(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> tokens;
  std::string token;
  // The expected strings hold the numeric token kinds, so renumbering the enum breaks them. In the
  // cases below 0 is a move number, 1 a move, 2 a result, 3 a comment, 4 a single other character
  // and 5 the mate sign. The loop stops only at TOKEN_END, which is not listed, so blank text
  // gives an empty vector.
  for (int kind; (kind = NextToken(in, token)) != TOKEN_END;) tokens.push_back(std::to_string(kind) + ":" + token);
  return tokens;
}

struct TokenCase {
  // Becomes the suffix of the test's name in googletest, so it has to be unique in its suite and
  // made of letters and digits.
  const char* name;
  std::string input;
  std::vector<std::string> tokens;
};

// googletest finds this overload by argument-dependent lookup; a failure then prints the case's
// name rather than the raw bytes of the struct.
void PrintTo(const TokenCase& c, std::ostream* out) { *out << c.name; }

class NextTokenTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(NextTokenTest, ClassifiesAndKeepsText) { EXPECT_EQ(Tokens(GetParam().input), GetParam().tokens); }

// Some starts are shared: "0-0" is a castling move but "0-1" a result, so the first digit does not
// settle the kind. Once a result has begun, it takes in whatever follows up to white space, as
// "1-0)x" shows. A glyph such as "$14" comes out as two tokens, "$" and the number 14, and the two
// bytes C2 BD stay together as one character.
INSTANTIATE_TEST_SUITE_P(
    Movetext, NextTokenTest,
    ::testing::Values(
        TokenCase{"NumbersWithAndWithoutBlank",
                  "1. e4 e5 2.Nf3 12...Nc6",
                  {"0:1.", "1:e4", "1:e5", "0:2.", "1:Nf3", "0:12...", "1:Nc6"}},
        TokenCase{"MoveCharacters", "Nbxd7+ exd8=Q+ O-O-O", {"1:Nbxd7+", "1:exd8=Q+", "1:O-O-O"}},
        TokenCase{"CastlingWithZeros", "0-0 0-0-0+ 0-O 0-o-o", {"1:0-0", "1:0-0-0+", "1:0-O", "1:0-o-o"}},
        TokenCase{"Results", "1-0 0-1 1/2-1/2 *", {"2:1-0", "2:0-1", "2:1/2-1/2", "2:*"}},
        TokenCase{"ResultRunsToWhiteSpace", "1-0)x e4", {"2:1-0)x", "1:e4"}},
        TokenCase{"CommentSpansLines", "e4 {a [%clk 0:05:00]\nnote} e5", {"1:e4", "3:a [%clk 0:05:00]\nnote", "1:e5"}},
        TokenCase{"MateSignAfterMove", "Qh4# 0-1", {"1:Qh4", "5:#", "2:0-1"}},
        TokenCase{"AnnotationsAndNags", "e4!? $14 (", {"1:e4", "4:!", "4:?", "4:$", "0:14", "4:("}},
        TokenCase{"Utf8CharacterIsOneToken", "\xC2\xBD e4", {"4:\xC2\xBD", "1:e4"}},
        TokenCase{"UnclosedCommentEndsTheStream", "e4 {never closed", {"1:e4", "3:never closed"}},
        TokenCase{"OnlyBlanks", " \t\r\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NextToken, CutsLongTokensAndReadsOnAfterThem) {
  // Each long token keeps its first PGN_TEXT_LIMIT characters and is read whole.
  const std::string longMove(100000, 'a'), longComment(70000, 'c'), longResult = "1-" + std::string(5000, '0');
  const std::vector<std::string> tokens = Tokens(longMove + " {" + longComment + "} " + longResult + " e4");
  // The count shows that the cut-off tails were consumed: a tail left in the stream would come
  // back as further tokens before "e4". It is an ASSERT because the lines below index the vector.
  ASSERT_EQ(tokens.size(), 4u);
  EXPECT_EQ(tokens[0], "1:" + std::string(PGN_TEXT_LIMIT, 'a'));
  EXPECT_EQ(tokens[1], "3:" + std::string(PGN_TEXT_LIMIT, 'c'));
  EXPECT_EQ(tokens[2], "2:" + longResult.substr(0, PGN_TEXT_LIMIT));
  EXPECT_EQ(tokens[3], "1:e4");
}

TEST(ReadTags, ReadsTagsOfAGameThatStartsWithEvent) {
  std::istringstream in("  \n[Event \"Match\"]\n[White \"Alpha, A\"]\n[Annotator \"J. \\\"Jim\\\" \\\\ Doe\"]\n"
                        "[Empty x]\n\n1. e4");
  const GameTags game = ReadTags(in);
  // Two blanks and a newline come before the first "[", so it stands at byte 3.
  EXPECT_EQ(game.offset, 3);
  ASSERT_EQ(game.tags.size(), 4u);
  EXPECT_EQ(game.tags[0].name, "Event");
  EXPECT_EQ(game.tags[0].value, "Match");
  EXPECT_EQ(game.tags[1].value, "Alpha, A");
  // Past the C++ escapes, the stream holds a backslash before each inner quote and a doubled
  // backslash. The reader drops the escaping backslash, and an escaped quote does not end the
  // value.
  EXPECT_EQ(game.tags[2].value, "J. \"Jim\" \\ Doe");
  EXPECT_EQ(game.tags[3].name, "Empty");
  EXPECT_EQ(game.tags[3].value, ""); // no double quote, no value
  std::string token;
  EXPECT_EQ(NextToken(in, token), TOKEN_MOVE_NUMBER); // left at the movetext
}

TEST(ReadTags, AGameWhoseFirstTagIsNotEventHasNoTags) {
  std::istringstream in("[White \"A\"]\n[Event \"E\"]\n");
  const GameTags game = ReadTags(in);
  // A later Event tag does not help: the first tag alone decides. The offset is still that of the
  // first bracket, so empty tags and a valid offset can occur together.
  EXPECT_TRUE(game.tags.empty());
  EXPECT_EQ(game.offset, 0);

  // A first tag named "vent" is taken as Event with its first letter lost, so its game keeps its
  // tags.
  std::istringstream vent("[vent \"Lost its E\"]");
  const GameTags repaired = ReadTags(vent);
  ASSERT_EQ(repaired.tags.size(), 1u);
  EXPECT_EQ(repaired.tags[0].name, "Event");

  std::istringstream none("1. e4 *");
  // Without any bracket there is no place to report, and -1 stands for that; 0 would be a real
  // offset.
  EXPECT_EQ(ReadTags(none).offset, -1);
}

TEST(ReadTags, CutsLongNamesAndValues) {
  const std::string longValue(1 << 20, 'v');
  // The second tag follows the first with no blank between them, so the reader must skip the rest
  // of the long value to its closing quote and bracket to find it. The 300-letter name can only
  // match if PGN_TEXT_LIMIT is at most 300.
  std::istringstream in("[Event \"" + longValue + "\"][" + std::string(300, 'N') + " \"x\"] [Site \"s\"]");
  const GameTags game = ReadTags(in);
  ASSERT_EQ(game.tags.size(), 3u);
  EXPECT_EQ(game.tags[0].value, std::string(PGN_TEXT_LIMIT, 'v'));
  EXPECT_EQ(game.tags[1].name, std::string(PGN_TEXT_LIMIT, 'N'));
  EXPECT_EQ(game.tags[2].value, "s");
}

struct DescribeCase {
  const char* name;
  std::vector<PgnTag> tags;
  std::string description;
};

void PrintTo(const DescribeCase& c, std::ostream* out) { *out << c.name; }

class DescribeGameTest : public ::testing::TestWithParam<DescribeCase> {};

TEST_P(DescribeGameTest, Describes) { EXPECT_EQ(DescribeGame(GetParam().tags), GetParam().description); }

// The form is White-Black, Site(Round) Year Result. Names stop at the comma and the date at its
// year. Absent tags leave their separators, hence the three blanks in "-,   ". A round of "?" or
// no round drops the parentheses, while "-" is kept inside them. A result of "*" drops its leading
// blank too, so the Dubai entry ends at 2021.
INSTANTIATE_TEST_SUITE_P(Entries, DescribeGameTest,
                         ::testing::Values(DescribeCase{"SurnamesRoundYearResult",
                                                        {{"Event", "?"},
                                                         {"White", "Alpha, A"},
                                                         {"Black", "Beta, B"},
                                                         {"Site", "Town"},
                                                         {"Round", "3"},
                                                         {"Date", "1998.05.02"},
                                                         {"Result", "1-0"}},
                                                        "Alpha-Beta, Town(3) 1998 1-0"},
                                           DescribeCase{"UnknownRoundAndOpenResult",
                                                        {{"White", "Carlsen"},
                                                         {"Black", "Nepo"},
                                                         {"Site", "Dubai"},
                                                         {"Round", "?"},
                                                         {"Date", "2021"},
                                                         {"Result", "*"}},
                                                        "Carlsen-Nepo, Dubai 2021"},
                                           DescribeCase{"MissingTagsGiveEmptyTexts", {{"Event", "x"}}, "-,   "},
                                           DescribeCase{"FirstTagOfANameCounts",
                                                        {{"White", "A"}, {"White", "B"}, {"Round", "-"}},
                                                        "A-, (-)  "}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScanGames, ListsGamesThatStartWithEventAtTheirOffsets) {
  // The text mixes in what must not start an entry: a bracket inside a comment, a game whose first
  // tag is White, and bare brackets at the end. The three bytes of the byte order mark in front
  // put the first game at offset 3.
  const std::string text = "\xEF\xBB\xBF[Event \"One\"]\n[White \"A\"]\n\n1. e4 {see [1]} 1-0\n\n"
                           "[White \"No event\"]\n\n1. d4 *\n\n"
                           "[Event \"Three\"]\n[Result \"0-1\"]\n1. f3 e5 0-1\n[[[";
  std::istringstream in(text);
  const std::vector<std::string> games = ScanGames(in);
  ASSERT_EQ(games.size(), 2u);
  // The result in an entry comes from the Result tag alone. This game has 1-0 only in its
  // movetext, so its entry ends in blanks.
  EXPECT_EQ(GameEntryDescription(games[0]), "A-,   ");
  EXPECT_EQ(GameEntryOffset(games[0]), 3);
  EXPECT_EQ(GameEntryDescription(games[1]), "-,   0-1");
  EXPECT_EQ(std::size_t(GameEntryOffset(games[1])), text.find("[Event \"Three\""));
  EXPECT_EQ(games[1], "-,   0-1\t" + std::to_string(GameEntryOffset(games[1])));
}

TEST(ScanGames, AnEntryIsSplitAtItsLastTab) {
  // Tag values may hold tabs themselves, so only the last one separates the offset. An entry
  // without a tab, or with anything but a number after it, gives -1.
  EXPECT_EQ(GameEntryDescription("A\tB-C\t42"), "A\tB-C");
  EXPECT_EQ(GameEntryOffset("A\tB-C\t42"), 42);
  EXPECT_EQ(GameEntryOffset("no offset"), -1);
  EXPECT_EQ(GameEntryOffset("x\t4x"), -1);
}

TEST(PgnMessages, FewMessagesStaySeparateManyAreGathered) {
  PgnMessages few;
  // The control character is reported as the visible text \x01, so a message box never receives
  // the raw byte.
  for (const char* c : {"!", "?", "\x01"}) few.unrecognized(c);
  few.error("Illegal or ambiguous move: Nf9");
  EXPECT_EQ(few.boxes(),
            (std::vector<std::string>{"Unrecognized text ! in PGN file", "Unrecognized text ? in PGN file",
                                      "Unrecognized text \\x01 in PGN file", "Illegal or ambiguous move: Nf9"}));

  PgnMessages many;
  for (int i = 0; i < 40; ++i) many.unrecognized(i % 2 ? "?" : "(");
  const std::vector<std::string> boxes = many.boxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The first five messages are shown in the order they came, repeats included, and the rest are
  // counted: 40 - 5 = 35.
  EXPECT_EQ(boxes[0], "Unrecognized text ( in PGN file\nUnrecognized text ? in PGN file\n"
                      "Unrecognized text ( in PGN file\nUnrecognized text ? in PGN file\n"
                      "Unrecognized text ( in PGN file\n... and 35 more, 40 in all");
  // The count covers all the messages, not just the five whose text is shown.
  EXPECT_EQ(many.unrecognizedCount(), 40);
}

// One game read from the text at offset 0.
struct LoadedGame {
  bool loaded;
  std::string startFen;
  std::string moves; // engine form, blank-separated
  std::string result;
  std::vector<std::string> boxes;
};

// Loads one game and flattens it into strings, so that a case can compare them directly and a
// failure is readable.
LoadedGame Load(const std::string& text, std::streamoff offset = 0) {
  std::istringstream in(text);
  Position position;
  GameLog log;
  PgnMessages messages;
  LoadedGame game;
  game.loaded = LoadPgnGame(position, in, log, offset, messages);
  // LoadPgnGame leaves the position at the game's start, not after its last move, so this is the
  // start FEN. With false the two move counters are left out, which is why START_FEN has four
  // fields.
  game.startFen = WriteFen(position, false);
  for (int i = 0; i < log.count(); ++i) {
    if (i > 0) game.moves += ' ';
    game.moves += MoveToEngineText(log.record(i).move);
  }
  game.result = log.LastResult();
  game.boxes = messages.boxes();
  // The refused move is not among boxes(), so it is added here, after the other messages. An empty
  // list therefore also means that no move was refused.
  if (!messages.badMoveText().empty()) game.boxes.push_back(messages.badMoveText());
  return game;
}

const std::string START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

struct LoadCase {
  const char* name;
  std::string pgn;
  std::string moves;
  std::string result;
  std::vector<std::string> boxes;
  // Defaults for the common case of a good game from the standard start. The struct is filled by
  // position, so a case that sets `loaded` must give the start FEN before it.
  std::string startFen = START_FEN;
  bool loaded = true;
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class LoadPgnGameTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadPgnGameTest, ReadsMovesResultAndMessages) {
  const LoadCase& c = GetParam();
  const LoadedGame game = Load(c.pgn);
  EXPECT_EQ(game.loaded, c.loaded);
  EXPECT_EQ(game.moves, c.moves);
  EXPECT_EQ(game.result, c.result);
  EXPECT_EQ(game.boxes, c.boxes);
  EXPECT_EQ(game.startFen, c.startFen);
}

const std::string RUY = "[Event \"?\"]\n\n";

// Reading stops at a refused move, so the 1-0 after Ke3 is not recorded. Ambiguity is refused in
// the same words: the knights on b1 and d1 both reach c3. In a variation, a ")" inside a comment
// closes nothing and a result does not count for the game. "*" and a bare "1/2" are recorded as an
// empty result, while a lone 1-0 is kept even without moves. A mark such as "!!!" is reported once
// as a whole, but each stray parenthesis gets its own message.
INSTANTIATE_TEST_SUITE_P(
    Games, LoadPgnGameTest,
    ::testing::Values(
        LoadCase{"CastlingWithZerosAndBlackWins",
                 RUY + "1. e4 e5 2. Nf3 Nc6 3. Bc4 Bc5 4. 0-0 d6 5. d3 Qd7 6. Nc3 b6 7. Be3 Bb7 8. Qd2 0-0-0 0-1",
                 "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1 d7d6 d2d3 d8d7 b1c3 b7b6 c1e3 c8b7 d1d2 e8c8",
                 "0-1",
                 {}},
        LoadCase{"NumbersWithoutBlanksAndMateSign", RUY + "1.f3 e5 2.g4 Qh4# 0-1", "f2f3 e7e5 g2g4 d8h4", "0-1", {}},
        LoadCase{"NumbersWithBlanks", RUY + "1. f3 e5 2. g4 Qh4 0-1", "f2f3 e7e5 g2g4 d8h4", "0-1", {}},
        LoadCase{"FenTagWithBlackToMove",
                 "[Event \"?\"]\n[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\"]\n\n1. Kd7 2. e4 *",
                 "e8d7 e2e4",
                 "",
                 {},
                 "4k3/8/8/8/8/8/4P3/4K3 b - -"},
        LoadCase{"InvalidFenTag",
                 "[Event \"?\"]\n[FEN \"8/8/8/8/8/8/8/8 w - -\"]\n\n1. e4 *",
                 "",
                 "",
                 {"Invalid FEN position specified in PGN file"},
                 START_FEN,
                 false},
        LoadCase{"IllegalMoveKeepsTheMovesBefore",
                 RUY + "1. e4 e5 2. Ke3 Nc6 1-0",
                 "e2e4 e7e5",
                 "",
                 {"move 2 (White): Ke3 is not legal"}},
        LoadCase{"AmbiguousMove",
                 "[Event \"?\"]\n[FEN \"4k3/8/8/8/8/8/8/1N1NK3 w - - 0 1\"]\n\n1. Nc3 *",
                 "",
                 "",
                 {"move 1 (White): Nc3 is not legal"},
                 "4k3/8/8/8/8/8/8/1N1NK3 w - -"},
        LoadCase{"VariationsAreSideLines",
                 RUY + "1. e4 (1. d4 d5 (1... Nf6 {a ) in a comment} 2. c4) 2. c4) 1... e5 2. Nf3 1/2-1/2",
                 "e2e4 e7e5 g1f3",
                 "1/2-1/2",
                 {}},
        LoadCase{"ResultInsideAVariation", RUY + "1. e4 (1. f3 e5 2. g4 Qh4# 0-1) e5 *", "e2e4 e7e5", "", {}},
        LoadCase{"AnnotationsAndGlyphsAreKept", RUY + "1. e4! e5?! $6 2. Nf3 *", "e2e4 e7e5 g1f3", "", {}},
        LoadCase{
            "UnknownMarksAreReported", RUY + "1. e4!!! e5 *", "e2e4 e7e5", "", {"Unrecognized text !!! in PGN file"}},
        LoadCase{
            "UnbalancedParenthesesAreReported",
            RUY + "( 1. e4 ) ) e5 *",
            "e2e4 e7e5",
            "",
            {"Unrecognized text ( in PGN file", "Unrecognized text ) in PGN file", "Unrecognized text ) in PGN file"}},
        LoadCase{
            "SemicolonCommentRunsToTheLineEnd", RUY + "1. e4 ; Black resigns here? No.\ne5 *", "e2e4 e7e5", "", {}},
        LoadCase{"NoResultReadsToTheEnd", RUY + "1. e4 e5\n\n", "e2e4 e7e5", "", {}},
        LoadCase{"NoResultEndsAtTheNextGame", RUY + "1. e4 e5\n\n[Event \"Next\"]\n1. d4 *", "e2e4 e7e5", "", {}},
        LoadCase{"OnlyAResult", RUY + "1-0", "", "1-0", {}},
        LoadCase{"OtherResultTextIsNotRecorded", RUY + "1. e4 1/2", "e2e4", "", {}},
        LoadCase{"TagsAreReadWhateverTheFirst", "[White \"A\"]\n[Black \"B\"]\n\n1. e4 e5 1-0", "e2e4 e7e5", "1-0", {}},
        LoadCase{"MovetextOnly", "1. d4 d5 *", "d2d4 d7d5", "", {}},
        LoadCase{"UnderPromotion",
                 "[Event \"?\"]\n[FEN \"8/P6k/8/8/8/8/7K/8 w - - 0 1\"]\n\n1. a8=N Kg6 *",
                 "a7a8n h7g6",
                 "",
                 {},
                 "8/P6k/8/8/8/8/7K/8 w - -"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadPgnGame, ReadsTheGameAtItsOffsetAndRecordsStandardSan) {
  const std::string text = "[Event \"1\"]\n1. e4 *\n\n[Event \"2\"]\n1. Ng1-f3 d7d5 2. 0-0-0?? *\n";
  std::istringstream in(text);
  Position position;
  GameLog log;
  PgnMessages messages;
  // The stream may be at its end from an earlier scan: the reader starts afresh.
  ScanGames(in);
  // The scan has read the stream to its end, so the load works only if it clears the stream's
  // state before it seeks. The offset picks the second game; from 0 the log would hold e4.
  EXPECT_TRUE(LoadPgnGame(position, in, log, std::streamoff(text.find("[Event \"2\"]")), messages));
  ASSERT_EQ(log.count(), 2);
  // The log holds the text made from the move, not the text read: "Ng1-f3" becomes "Nf3" and
  // "d7d5" becomes "d5".
  EXPECT_EQ(log.record(0).text, "Nf3");
  EXPECT_EQ(log.record(1).text, "d5");
  EXPECT_EQ(messages.badMoveText(), "move 2 (White): 0-0-0 is not legal");
}

TEST(LoadPgnGame, LongTextsAreCutAndReportedSafely) {
  const std::string longMove(1 << 20, 'N');
  const LoadedGame game = Load("[Event \"" + std::string(1 << 16, 'x') + "\"]\n1. e4 " + longMove + " *");
  EXPECT_EQ(game.moves, "e2e4");
  ASSERT_EQ(game.boxes.size(), 1u);
  // The move after 1. e4 is Black's, still in move 1. The message carries the cut text, so a
  // megabyte of input cannot make a megabyte of message.
  EXPECT_EQ(game.boxes[0], "move 1 (Black): " + std::string(PGN_TEXT_LIMIT, 'N') + " is not legal");
}

// Random games, written as PGN with random noise between the tokens, then
// broken by random byte changes: the reader never fails, every recorded move
// is legal, and an undamaged game reads back exactly.
TEST(LoadPgnGame, RandomTextNeverBreaksTheReader) {
  // The fixed seed repeats the same rounds on each run with one standard library, so a round
  // number in a failure can be found again. Another library's distributions may give other games.
  std::mt19937 random(20240607);
  // The first two entries must stay plain white space: they are the only ones put between the
  // moves, and undamaged games must read back without messages. The others come in only as damage.
  const std::vector<std::string> noise = {" ", "\n", "{c}", "!", "?", "$1", " (1. a3 (b4) h5) ", ";x\n", "#"};
  for (int round = 0; round < 300; ++round) {
    Position position;
    std::string text = "[Event \"r\"]\n[Site \"" + std::to_string(round) + "\"]\n\n";
    std::vector<std::string> played;
    for (int ply = 0; ply < 80; ++ply) {
      Move legal[MAX_MOVES];
      const int count = GenerateLegalMoves(position, legal);
      // Mate or stalemate ends the game early; the distribution below also needs at least one move
      // to choose from.
      if (count == 0) break;
      const Move move = legal[std::uniform_int_distribution<int>(0, count - 1)(random)];
      // Only White's moves get a number: ply 0 writes "1.", ply 1 nothing, ply 2 "2.".
      if (ply % 2 == 0) text += std::to_string(ply / 2 + 1) + ".";
      text += ' ';
      // SAN depends on the position before the move, so this must come ahead of MakeMove.
      text += MoveToSan(position, move);
      text += noise[std::uniform_int_distribution<std::size_t>(0, 1)(random)];
      played.push_back(MoveToEngineText(move));
      MakeMove(position, move);
    }
    // The result is fixed and need not fit the final board; the check below expects it back just
    // as written.
    text += " 1-0\n";
    // Rounds 0, 3, 6 and so on stay whole: 100 of the 300 test the exact reading, the other 200
    // the damaged text.
    const bool damage = round % 3 != 0;
    if (damage) {
      // Makes one to seven changes, each on the text the last one left; round 8, for example,
      // makes 1 + 8 % 7 = 2.
      for (int change = 0; change < 1 + round % 7; ++change) {
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(random);
        // 0 overwrites a byte, 1 erases up to 20 and both 2 and 3 insert noise, so half the
        // changes are insertions. An erase near the end is clipped by std::string.
        const int what = std::uniform_int_distribution<int>(0, 3)(random);
        if (what == 0)
          text[at] = char(std::uniform_int_distribution<int>(0, 255)(random));
        else if (what == 1)
          text.erase(at, std::uniform_int_distribution<std::size_t>(1, 20)(random));
        else
          text.insert(at, noise[std::uniform_int_distribution<std::size_t>(0, noise.size() - 1)(random)]);
      }
    }
    const LoadedGame game = Load(text);
    std::istringstream scan(text);
    // The text is written with a single Event tag, and damage can make that unreadable, so no
    // entry at all is also right.
    EXPECT_LE(ScanGames(scan).size(), 1u);
    // Replaying the recorded moves from the start position checks each one's legality.
    Position replay;
    ASSERT_EQ(SetFromFen(replay, game.startFen), 1);
    std::istringstream moves(game.moves);
    for (std::string move; moves >> move;) {
      // A null move means the text is not legal here. Each move is made before the next is parsed,
      // since it is legal only in the position its forerunners lead to.
      const Move parsed = ParseEngineMove(replay, move);
      ASSERT_FALSE(parsed.isNull()) << move << " in round " << round;
      MakeMove(replay, parsed);
    }
    if (!damage) {
      std::string expected;
      for (const std::string& move : played) {
        if (!expected.empty()) expected += ' ';
        expected += move;
      }
      EXPECT_EQ(game.moves, expected) << text;
      EXPECT_EQ(game.result, played.empty() ? "" : "1-0");
      EXPECT_EQ(game.boxes.size(), 0u) << text;
    }
  }
}

} // namespace
} // namespace tarn
