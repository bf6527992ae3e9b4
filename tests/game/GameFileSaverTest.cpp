// Saving the game as PGN with its players file, and the position as FEN.

#include "game/GameFileSaver.h"
#include "GameFileTestSupport.h"
#include "game/GameFileLoader.h"
#include "game/PgnWriter.h"

#include <sstream>

namespace tarn {
namespace {

using test::GameFileTest;
using test::readFile;
using test::writeFile;

// Saved games carry a Date tag whose value can change from run to run, so whole-file comparisons
// go through WithoutDate.
class GameFileSaverTest : public GameFileTest {
protected:
  // The file's text with the Date tag's value replaced by "D".
  static std::string WithoutDate(std::string text) {
    const std::size_t at = text.find("[Date \"");
    // The tag's opening, up to and including the quote, is seven characters long, so the value
    // starts at offset 7 and runs to the next quote. Text without the tag comes back unchanged.
    if (at != std::string::npos) text.replace(at + 7, text.find('"', at + 7) - (at + 7), "D");
    return text;
  }
};

TEST_F(GameFileSaverTest, SavesTheWholeRecordAndThePlayersBesideIt) {
  Play({"e2e4", "e7e5", "g1f3", "b8c6", "f1b5"});
  controller().TakeBackLast();
  controller().TakeBackLast(); // taken-back moves are saved too
  const auto path = folder / "game.pgn";
  // The old content is far longer than the saved game, so a save that did not shorten the file
  // would leave a tail of x characters.
  writeFile(path, std::string(5000, 'x')); // replaced whole
  ASSERT_TRUE(SaveGameFile(controller(), path));
  EXPECT_TRUE(display.boxes.empty());
  // All five moves are written although the last two were taken back. Tags without a known value
  // hold a question mark, and an unfinished game has the result "*".
  EXPECT_EQ(WithoutDate(readFile(path)), "[Event \"?\"]\n[Site \"?\"]\n[Date \"D\"]\n[Round \"?\"]\n"
                                         "[White \"Alice Smith\"]\n[Black \"Bob\"]\n[Result \"*\"]\n[ECO \"\"]\n"
                                         "\n1. e4 e5 2. Nf3 Nc6 3. Bb5 *\n");
  std::ostringstream players;
  writePlayers(players, settings.players);
  EXPECT_EQ(readFile(folder / "game.ext"), players.str());
}

// The start position has Black to move, so the move text must begin with "1..." and the file must
// carry the position in SetUp and FEN tags. Without them the moves could not be replayed.
TEST_F(GameFileSaverTest, AGameSetUpFromAPositionReadsBackTheSame) {
  const auto start = folder / "start.fen";
  writeFile(start, "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1");
  ASSERT_TRUE(OpenGameFile(controller(), start));
  Play({"e8d7", "e2e4", "d7e6"});
  const std::string end = Fen();
  const auto path = folder / "ending.pgn";
  ASSERT_TRUE(SaveGameFile(controller(), path));
  const std::string text = readFile(path);
  EXPECT_NE(text.find("[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\"]\n\n1... Kd7 2. e4 Ke6 *\n"),
            std::string::npos)
      << text;

  // One more move takes the board away from the saved end, so the checks below fail if opening
  // does nothing.
  Play({"e1e2"});
  ASSERT_TRUE(OpenGameFile(controller(), path));
  EXPECT_EQ(RecordedMoves(), (std::vector<std::string>{"e8d7", "e2e4", "d7e6"}));
  EXPECT_EQ(Fen(), end);
  EXPECT_TRUE(display.boxes.empty());
}

TEST_F(GameFileSaverTest, APositionFileHoldsOneFenLineAndOpensAsAPosition) {
  Play({"e2e4", "c7c5", "g1f3"});
  const std::string position = Fen();
  for (const char* name : {"now.fen", "now.EPD"}) {
    const auto path = folder / name;
    ASSERT_TRUE(SaveGameFile(controller(), path)) << name;
    // The real counters: one quiet knight move since c5, Black's second move to come.
    EXPECT_EQ(readFile(path), position + " 1 2\n");
  }
  // Another move changes the board first, so the position can only match if it was read from the
  // file. The record is then empty, because a position file holds no moves.
  Play({"d7d6"});
  ASSERT_TRUE(OpenGameFile(controller(), folder / "now.EPD"));
  EXPECT_EQ(Fen(), position);
  EXPECT_EQ(log.count(), 0);
}

// One chosen name and what saving under it leaves in the folder. When asPgn is set, a players file
// is expected beside the game. An empty message means that no box may be shown.
struct NameCase {
  const char* name;
  std::string chosen;  // relative to the test's folder
  std::string written; // the file expected, or empty for none
  bool asPgn;
  std::string message;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class GameFileSaverNameTest : public GameFileTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(GameFileSaverNameTest, ChoosesTheFormatByTheExtension) {
  const NameCase& c = GetParam();
  Play({"e2e4"});
  std::string chosen = c.chosen;
  const std::size_t start = chosen.find_first_not_of(' ');
  // The folder goes in after the leading blanks, so "  b.PGN  " keeps its blanks at the outer ends
  // of the full path, where the saver has to trim them. A name of blanks only would get the folder
  // at its start.
  chosen.insert(start == std::string::npos ? 0 : start, folder.path().string() + "/");
  EXPECT_EQ(SaveGameFile(controller(), chosen), !c.written.empty());
  std::string message = c.message;
  if (const std::size_t at = message.find("{folder}"); at != std::string::npos)
    message.replace(at, 8, folder.path().string());
  EXPECT_EQ(display.texts(), message.empty() ? std::vector<std::string>{} : std::vector<std::string>{message});
  std::vector<std::string> files;
  // The complete folder listing is compared, so a stray file left by a refused save is noticed
  // too. Iteration order is unspecified, hence the sorting of both lists.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  std::vector<std::string> expected;
  if (!c.written.empty()) expected.push_back(c.written);
  // The last three letters are swapped, so "a.pgn" gives "a.ext". This holds only while the PGN
  // names in the table have a three-letter extension.
  if (c.asPgn) expected.push_back(c.written.substr(0, c.written.size() - 3) + "ext");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files, expected);
  if (!c.written.empty()) {
    // Searching backwards from position 0 can match only at the start, so this tests how the file
    // begins: with a tag for PGN, with the board's first rank for a position.
    EXPECT_EQ(readFile(folder / c.written).rfind(c.asPgn ? "[Event \"?\"]\n" : "rnbqkbnr/", 0), 0u);
  }
}

const char* UNKNOWN = "Unknown file type.  Please enter a .pgn, .epd, or .fen file.";

// The name c.fenx is recognised by the first three letters of its extension but keeps all four on
// disk, whereas "pg" is too short to match. In the last case the extension is valid but the folder
// is never created, so opening the file fails.
INSTANTIATE_TEST_SUITE_P(Names, GameFileSaverNameTest,
                         ::testing::Values(NameCase{"Pgn", "a.pgn", "a.pgn", true, ""},
                                           NameCase{"BlanksAroundAndUpperCase", "  b.PGN  ", "b.PGN", true, ""},
                                           NameCase{"ExtensionCutToThreeLetters", "c.fenx", "c.fenx", false, ""},
                                           NameCase{"Epd", "d.epd", "d.epd", false, ""},
                                           NameCase{"UnknownExtension", "e.txt", "", false, UNKNOWN},
                                           NameCase{"NoExtension", "noext", "", false, UNKNOWN},
                                           NameCase{"ShortExtension", "f.pg", "", false, UNKNOWN},
                                           NameCase{"MissingFolder", "missing/g.pgn", "", false,
                                                    "Can't open file \"{folder}/missing/g.pgn\"."}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stream already marked bad makes every write fail without needing a full disk. The same call on
// a good stream shows that only the stream makes the difference.
TEST_F(GameFileSaverTest, AFailedWriteIsReportedToTheCaller) {
  Play({"e2e4"});
  std::ostringstream broken;
  broken.setstate(std::ios::badbit);
  EXPECT_FALSE(WritePgn(broken, log, "A", "B", ""));
  EXPECT_TRUE(display.boxes.empty()); // the writer shows nothing itself
  std::ostringstream good;
  EXPECT_TRUE(WritePgn(good, log, "A", "B", ""));
  EXPECT_NE(good.str().find("1. e4"), std::string::npos);
}

} // namespace
} // namespace tarn

namespace tarn {
namespace {

// Three games, laid out as other programs write them (a BOM-free file with a
// comment, a blank-line-free junction and Windows line ends in the last).
const std::string FIRST = "[Event \"One\"]\n[White \"A\"]\n\n1. e4 {open} e5 (1... c5) 2. Nf3 1-0\n\n";
// This game ends with a single line end, so no blank line separates it from the game that follows.
const std::string SECOND = "[Event \"Two\"]\n[White \"B\"]\n[Black \"C\"]\n\n1. d4 d5 2. c4 *\n";
// The Windows line ends must come back unchanged when another game of the file is saved.
const std::string THIRD = "[Event \"Three\"]\r\n\r\n1. c4 $1 e5 1/2-1/2\r\n";

TEST_F(GameFileSaverTest, SavingAGameOfAFileOfManyKeepsEveryOtherGameByteForByte) {
  const auto path = folder / "many.pgn";
  writeFile(path, FIRST + SECOND + THIRD);
  display.gameChoice = 1;
  ASSERT_TRUE(OpenGameFile(controller(), path));
  // Game numbers count from one, while the dialog's answer counts from zero: answer 1 is game 2.
  EXPECT_EQ(controller().gameSource().gameNumber, 2);
  Play({"e7e6"});
  ASSERT_TRUE(SaveGameFile(controller(), path, SaveMode::IntoItsPlace));
  EXPECT_TRUE(display.boxes.empty());
  EXPECT_FALSE(controller().gameLog().hasUnsavedChanges());

  const std::string text = readFile(path);
  ASSERT_EQ(text.rfind(FIRST, 0), 0u) << text;
  ASSERT_TRUE(text.ends_with(THIRD)) << text;
  // What lies between the untouched first and last games is the rewritten second one.
  const std::string saved = text.substr(FIRST.size(), text.size() - FIRST.size() - THIRD.size());
  // The game keeps just the three tags it had, with none added. A blank line now follows it,
  // although the original had a single line end there.
  EXPECT_EQ(saved, "[Event \"Two\"]\n[White \"B\"]\n[Black \"C\"]\n\n1. d4 d5 2. c4 e6 *\n\n");

  // Saved again into the same place after one more move, and read back.
  Play({"b1c3"});
  // The game has grown since it was read, so this second save works only if the first one updated
  // the remembered place in the file.
  ASSERT_TRUE(SaveGameFile(controller(), path, SaveMode::IntoItsPlace));
  ASSERT_TRUE(OpenGameFile(controller(), path));
  EXPECT_EQ(RecordedMoves(), (std::vector<std::string>{"d2d4", "d7d5", "c2c4", "e7e6", "b1c3"}));
  const std::string again = readFile(path);
  EXPECT_EQ(again.rfind(FIRST, 0), 0u);
  EXPECT_TRUE(again.ends_with(THIRD));
}

// Saving into place relies on the game still being where it was read. When it is not, the person
// is asked, and No must return false and leave the file as it is.
TEST_F(GameFileSaverTest, AFileChangedOnDiskIsSavedIntoOnlyWhenThePersonSaysSo) {
  const auto path = folder / "many.pgn";
  writeFile(path, FIRST + SECOND + THIRD);
  display.gameChoice = 1;
  ASSERT_TRUE(OpenGameFile(controller(), path));
  Play({"e7e6"});
  // Someone else puts a game in front: the second game is no longer where it was read.
  const std::string changed = "[Event \"Zero\"]\n\n1. a3 *\n\n" + FIRST + SECOND + THIRD;
  writeFile(path, changed);

  display.yesNoAnswer = MessageAnswer::No;
  EXPECT_FALSE(SaveGameFile(controller(), path, SaveMode::IntoItsPlace));
  ASSERT_EQ(display.texts().size(), 1u);
  EXPECT_NE(display.texts()[0].find("has changed on disk"), std::string::npos);
  EXPECT_EQ(readFile(path), changed);

  // Yes: the game goes at the end, and nothing of the file is lost.
  display.yesNoAnswer = MessageAnswer::Yes;
  ASSERT_TRUE(SaveGameFile(controller(), path, SaveMode::IntoItsPlace));
  const std::string text = readFile(path);
  EXPECT_EQ(text.rfind(changed, 0), 0u);
  // The search begins after the old content, so only a game added at the end can satisfy it.
  EXPECT_NE(text.find("1. d4 d5 2. c4 e6 *", changed.size()), std::string::npos) << text;
}

// The game on the board did not come from this file, so it is added after the existing ones, which
// must stay unchanged at the front.
TEST_F(GameFileSaverTest, AddingToAFileKeepsItsGamesAndWritesNoPlayersFile) {
  const auto path = folder / "many.pgn";
  writeFile(path, FIRST + SECOND);
  Play({"g1f3"});
  ASSERT_TRUE(SaveGameFile(controller(), path, SaveMode::AddToFile));
  const std::string text = readFile(path);
  EXPECT_EQ(text.rfind(FIRST + SECOND, 0), 0u);
  EXPECT_NE(text.find("\n1. Nf3 *\n", FIRST.size() + SECOND.size()), std::string::npos) << text;
  // A players file would speak for every game of the file.
  EXPECT_FALSE(std::filesystem::exists(folder / "many.ext"));
}

} // namespace
} // namespace tarn
