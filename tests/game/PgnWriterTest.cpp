// The PGN text the program writes for a game record.

#include "game/PgnWriter.h"
#include "board/EngineMoveText.h"
#include "board/Fen.h"
#include "board/MakeMove.h"
#include "board/Notation.h"
#include "game/PgnReader.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace tarn {
namespace {

const PgnDate DATE{1998, 5, 2};

std::string Header(const std::string& result, const std::string& eco = "") {
  return "[Event \"?\"]\n[Site \"?\"]\n[Date \"1998.05.02\"]\n[Round \"?\"]\n[White \"Alpha\"]\n[Black \"Beta\"]\n"
         "[Result \"" +
         result + "\"]\n[ECO \"" + eco + "\"]\n\n";
}

// A record whose move texts are the given texts (the writer uses only the texts).
GameLog RecordOfTexts(const std::vector<std::string>& texts) {
  GameLog log;
  Position position;
  const Move move = ParseEngineMove(position, "e2e4");
  for (const std::string& text : texts) log.AppendMove(position, move, text, nullptr, false);
  return log;
}

// A record of moves played from the position (engine form).
GameLog RecordOfMoves(Position position, const std::vector<std::string>& moves) {
  GameLog log;
  for (const std::string& text : moves) {
    const Move move = ParseEngineMove(position, text);
    log.AppendMove(position, move, MoveToSan(position, move), nullptr, false);
    MakeMove(position, move);
  }
  return log;
}

TEST(PgnWriter, AGameWithoutMovesHasTheHeaderAndTheResultAlone) {
  EXPECT_EQ(PgnText(GameLog(), "Alpha", "Beta", "", DATE), Header("*") + " *\n");
}

TEST(PgnWriter, TheRecordedResultEndsTheMovetextAndFillsTheTag) {
  GameLog log = RecordOfMoves(Position(), {"f2f3", "e7e5", "g2g4", "d8h4"});
  log.SetLastResult("0-1");
  EXPECT_EQ(PgnText(log, "Alpha", "Beta", "A00", DATE), Header("0-1", "A00") + "1. f3 e5 2. g4 Qh4# 0-1\n");
}

TEST(PgnWriter, ALineStaysBelowSeventyCharacters) {
  const std::string a60(60, 'a');
  // 3 + 60 + 1 + 5 = 69: the move stays; the result then needs a line of its own.
  EXPECT_EQ(PgnText(RecordOfTexts({a60, "bbbbb"}), "Alpha", "Beta", "", DATE),
            Header("*") + "1. " + a60 + " bbbbb\n *\n");
  // 3 + 60 + 1 + 6 = 70: the move starts the next line.
  EXPECT_EQ(PgnText(RecordOfTexts({a60, "bbbbbb"}), "Alpha", "Beta", "", DATE),
            Header("*") + "1. " + a60 + "\nbbbbbb *\n");
  // A number and its move are never parted.
  EXPECT_EQ(PgnText(RecordOfTexts({a60, "b", "c"}), "Alpha", "Beta", "", DATE),
            Header("*") + "1. " + a60 + " b\n2. c *\n");
}

// Lines of random texts: each line is below 70 characters and as full as the
// rule allows (its next line's first item would not have fitted), numbers
// stay with their moves, and no text is lost or changed.
TEST(PgnWriter, RandomTextsWrapAsFullAsTheLimitAllows) {
  std::mt19937 random(77);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> texts(std::size_t(std::uniform_int_distribution<int>(0, 60)(random)));
    for (std::string& text : texts) text.assign(std::size_t(std::uniform_int_distribution<int>(1, 9)(random)), 'm');
    GameLog log = RecordOfTexts(texts);
    if (round % 2) log.SetLastResult("1/2-1/2");
    const std::string result = round % 2 ? "1/2-1/2" : "*";
    const std::string text = PgnText(log, "Alpha", "Beta", "", DATE);
    ASSERT_EQ(text.rfind(Header(result), 0), 0u);
    std::istringstream lines(text.substr(Header(result).size()));
    std::vector<std::string> movetext;
    for (std::string line; std::getline(lines, line);) movetext.push_back(line);
    ASSERT_FALSE(movetext.empty());
    std::vector<std::string> words;
    for (std::size_t i = 0; i < movetext.size(); ++i) {
      const std::string& line = movetext[i];
      EXPECT_LT(line.size(), 70u) << line;
      EXPECT_NE(line.back(), '.') << line;
      if (i + 1 < movetext.size()) {
        // The next line's first item: a number with its move, or a move, or " result".
        std::string next = movetext[i + 1];
        if (next[0] == ' ') next = next.substr(1);
        std::size_t itemEnd = next.find(' ');
        if (next.find(". ") == itemEnd - 1) itemEnd = next.find(' ', itemEnd + 1);
        EXPECT_GE(line.size() + 1 + next.substr(0, itemEnd).size(), 70u) << line << " / " << movetext[i + 1];
      }
      std::istringstream split(line);
      for (std::string word; split >> word;) words.push_back(word);
    }
    ASSERT_EQ(words.back(), result);
    words.pop_back();
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (i % 2 == 0) expected.push_back(std::to_string(i / 2 + 1) + ".");
      expected.push_back(texts[i]);
    }
    EXPECT_EQ(words, expected);
  }
}

TEST(PgnWriter, AGameSetUpFromAPositionNamesItAndNumbersFromOne) {
  Position position;
  ASSERT_EQ(SetFromFen(position, "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1"), 1);
  const Position start = position;
  GameLog log = RecordOfMoves(start, {"e8d7", "e2e4", "d7e6"});
  for (int i = 0; i < log.count(); ++i) MakeMove(position, log.record(i).move);
  const std::string fen = SetUpFen(position, log);
  EXPECT_EQ(fen, "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1");
  const std::string text = PgnText(log, "Alpha", "Beta", "", DATE, fen);
  EXPECT_EQ(text, Header("*").substr(0, Header("*").size() - 1) +
                      "[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\"]\n\n1. Kd7 e4 2. Ke6 *\n");

  // Taken-back moves are part of the game: the start is found from the moves on the board.
  log.StepBack();
  Position shorter = start;
  MakeMove(shorter, log.record(0).move);
  MakeMove(shorter, log.record(1).move);
  EXPECT_EQ(SetUpFen(shorter, log), fen);
  EXPECT_NE(PgnText(log, "Alpha", "Beta", "", DATE, fen).find("2. Ke6 *"), std::string::npos);

  Position fromStart;
  const GameLog standard = RecordOfMoves(fromStart, {"e2e4"});
  MakeMove(fromStart, standard.record(0).move);
  EXPECT_EQ(SetUpFen(fromStart, standard), "");
}

TEST(PgnWriter, TagValuesCannotBreakOutOfTheirTag) {
  const std::string name = "Al \"Q\" \\ X\n[FEN \"8/8 w\"]";
  const std::string text = PgnText(GameLog(), name, "Beta", "", DATE);
  EXPECT_NE(text.find("[White \"Al \\\"Q\\\" \\\\ X [FEN \\\"8/8 w\\\"]\"]\n"), std::string::npos) << text;
  std::istringstream in(text);
  const GameTags game = ReadTags(in);
  EXPECT_EQ(TagValue(game.tags, "White"), "Al \"Q\" \\ X [FEN \"8/8 w\"]");
  EXPECT_EQ(TagValue(game.tags, "FEN"), "");
  EXPECT_EQ(game.tags.size(), 8u);
}

} // namespace
} // namespace tarn
