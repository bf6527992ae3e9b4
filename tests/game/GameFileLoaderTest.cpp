// Opening game and position files into the controller's game.

#include "game/GameFileLoader.h"
#include "GameFileTestSupport.h"
#include "board/MakeMove.h"
#include "game/PositionFile.h"

#include <sstream>

namespace tarn {
namespace {

using test::GameFileTest;
using test::readFile;
using test::writeFile;

// The three games carry different tags: the first has names and a result, the second a site, round
// and date, the third only its event. A list of them must cope with absent tags as well as present
// ones.
const std::string THREE_GAMES = "[Event \"One\"]\n[White \"Alpha, A\"]\n[Black \"Beta\"]\n[Result \"1-0\"]\n\n"
                                "1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n\n"
                                "[Event \"Two\"]\n[Site \"Town\"]\n[Round \"2\"]\n[Date \"1999.01.02\"]\n\n"
                                "1. d4 d5 2. c4 1/2-1/2\n\n"
                                "[Event \"Three\"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n";

class GameFileLoaderTest : public GameFileTest {};

TEST_F(GameFileLoaderTest, OneGameLoadsWithoutTheDialogAndIsReplayed) {
  const auto path = folder / "mate.pgn";
  writeFile(path, "[Event \"Only\"]\n\n1. f3 e5 2. g4 Qh4# 0-1\n");
  ASSERT_TRUE(OpenGameFile(controller(), path));
  EXPECT_TRUE(display.dialogs.empty());
  EXPECT_TRUE(display.boxes.empty());
  EXPECT_EQ(RecordedMoves(), (std::vector<std::string>{"f2f3", "e7e5", "g2g4", "d8h4"}));
  EXPECT_EQ(log.index(), 4);
  EXPECT_EQ(history.Count(), 4);
  // The file has no Result tag, so this result cannot have been read from the header.
  EXPECT_EQ(log.LastResult(), "0-1");
  EXPECT_EQ(controller().moveText(), "Qh4#");
  EXPECT_EQ(Fen(), "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -");
}

// The upper-case extension must be accepted too, and with no tag line at all the move text begins
// at the first byte.
TEST_F(GameFileLoaderTest, AFileWithoutAnEventTagLoadsFromItsStart) {
  const auto path = folder / "bare.PGN";
  writeFile(path, "1. e4 c5 *\n");
  ASSERT_TRUE(OpenGameFile(controller(), path));
  EXPECT_TRUE(display.dialogs.empty());
  EXPECT_EQ(RecordedMoves(), (std::vector<std::string>{"e2e4", "c7c5"}));
}

TEST_F(GameFileLoaderTest, SeveralGamesAreListedAndTheChosenOneLoads) {
  const auto path = folder / "three.pgn";
  writeFile(path, THREE_GAMES);
  // The dialog's answer counts from zero, so 1 picks the game whose event is "Two".
  display.gameChoice = 1;
  ASSERT_TRUE(OpenGameFile(controller(), path));
  ASSERT_EQ(display.dialogs.size(), 1u);
  // A name is cut at its comma, so "Alpha, A" is listed as Alpha, and two absent names show as one
  // dash. The date 1999.01.02 gives only its year, and the round follows the site in brackets. The
  // second entry ends blank because that game has no Result tag, although its moves end with a
  // result.
  EXPECT_EQ(display.dialogs[0], (std::vector<std::string>{"Alpha-Beta,   1-0", "-, Town(2) 1999 ", "-,   "}));
  EXPECT_EQ(RecordedMoves(), (std::vector<std::string>{"d2d4", "d7d5", "c2c4"}));
  // This result comes from the end of the move text, the only place where the second game states
  // it.
  EXPECT_EQ(log.LastResult(), "1/2-1/2");
}

TEST_F(GameFileLoaderTest, CancelInTheDialogKeepsTheCurrentGame) {
  Play({"e2e4", "e7e5", "g1f3"});
  const std::string before = Fen();
  const auto path = folder / "three.pgn";
  writeFile(path, THREE_GAMES);
  // A negative answer means that the dialog was cancelled. The call then returns false, and the
  // position, the move record and the history must all be as they were.
  display.gameChoice = -1;
  EXPECT_FALSE(OpenGameFile(controller(), path));
  EXPECT_EQ(Fen(), before);
  EXPECT_EQ(RecordedMoves(), (std::vector<std::string>{"e2e4", "e7e5", "g1f3"}));
  EXPECT_EQ(history.Count(), 3);
}

TEST_F(GameFileLoaderTest, ThePlayersFileReplacesBothPlayers) {
  const auto path = folder / "game.pgn";
  writeFile(path, "[Event \"?\"]\n\n1. e4 *\n");
  // The edits go into a copy, so the live settings still hold the fixture's players. The checks
  // after the load can pass only if the values travelled through game.ext.
  Players saved = settings.players;
  saved[WHITE].name = "Carla Diaz";
  saved[BLACK].whoPlays = PlayerSettings::ENGINE;
  saved[BLACK].searchMode = PlayerSettings::FIXED_DEPTH;
  saved[BLACK].plyLimit = 9;
  std::ostringstream players;
  writePlayers(players, saved);
  writeFile(folder / "game.ext", players.str());
  ASSERT_TRUE(LoadGameFile(controller(), path));
  EXPECT_EQ(settings.players[WHITE].name, "Carla Diaz");
  EXPECT_EQ(settings.players[BLACK].whoPlays, PlayerSettings::ENGINE);
  EXPECT_EQ(settings.players[BLACK].plyLimit, 9);

  // Without a players file the players stay.
  std::filesystem::remove(folder / "game.ext");
  // The name is changed after the first load, so a second load that still restored the earlier
  // players would bring back "Carla Diaz" and be noticed.
  settings.players[WHITE].name = "Kept";
  ASSERT_TRUE(LoadGameFile(controller(), path));
  EXPECT_EQ(settings.players[WHITE].name, "Kept");
}

TEST_F(GameFileLoaderTest, APositionFileKeepsThePlayersClearsTheRecordAndIsLogged) {
  ASSERT_TRUE(logFile.open(folder / "TARN.LOG"));
  // These moves give the record, the history and the position's keys something to lose. Without
  // them the checks for emptiness below would prove nothing.
  Play({"d2d4", "d7d5"});
  const auto path = folder / "study.epd";
  // Only the four position fields count here. The operations after them, bm and id, leave no trace
  // in the FEN checked below.
  writeFile(path, "4k3/8/8/8/8/8/4P3/4K3 b - - bm Kd7; id \"x\";\n");
  ASSERT_TRUE(OpenGameFile(controller(), path));
  EXPECT_EQ(Fen(), "4k3/8/8/8/8/8/4P3/4K3 b - -");
  EXPECT_EQ(log.count(), 0);
  EXPECT_EQ(history.Count(), 0);
  EXPECT_TRUE(controller().position().keyHistory.empty());
  EXPECT_EQ(settings.players[WHITE].name, "Alice Smith");
  logFile.close();
  EXPECT_NE(readFile(folder / "TARN.LOG").find("=== " + path.string() + " loaded from disk ===\n"), std::string::npos);
}

// The whole log is compared, so nothing else may be written to it. The first header comes from the
// explicit call and the second from opening the game. Of the three moves loaded, only the last, 2.
// Nf3, gets a line.
TEST_F(GameFileLoaderTest, AfterAGameIsOpenedTheLogShowsItsLastMoveThenTheHeader) {
  ASSERT_TRUE(logFile.open(folder / "TARN.LOG"));
  logFile.writeHeader();
  const auto path = folder / "g.pgn";
  writeFile(path, "[Event \"?\"]\n\n1. e4 e5 2. Nf3 *\n");
  ASSERT_TRUE(OpenGameFile(controller(), path));
  logFile.close();
  const std::string text = readFile(folder / "TARN.LOG");
  const std::string header = "Tarn version 3.0 game log\n   move          time     depth\tnodes\tvalue\tpredicted\n";
  // The move's line is padded to its column and has no search figures.
  EXPECT_EQ(text, header + "\n2. Nf3         \n" + header + "\n");
}

// Black has no bishop that can reach b5 on move 3, so reading stops there. Five moves stay, and
// both the later castling and the final 1-0 are dropped, because that result belongs to a game
// that was not read to its end.
TEST_F(GameFileLoaderTest, AnIllegalMoveKeepsTheMovesBeforeIt) {
  const auto path = folder / "broken.pgn";
  writeFile(path, "[Event \"?\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 Bb5 4. O-O 1-0\n");
  // The person is asked: No keeps the game on the board, Yes loads the moves before the bad one.
  Play({"d2d4"});
  display.yesNoAnswer = MessageAnswer::No;
  EXPECT_FALSE(OpenGameFile(controller(), path));
  EXPECT_EQ(RecordedMoves(), (std::vector<std::string>{"d2d4"}));
  display.yesNoAnswer = MessageAnswer::Yes;
  ASSERT_TRUE(OpenGameFile(controller(), path));
  const std::string question = "Game 1, move 3 (Black): Bb5 is not legal.\n\nLoad the moves before it?";
  // Each of the two openings asks once, with the same text, whatever the answer was.
  EXPECT_EQ(display.texts(), (std::vector<std::string>{question, question}));
  EXPECT_EQ(RecordedMoves(), (std::vector<std::string>{"e2e4", "e7e5", "g1f3", "b8c6", "f1b5"}));
  EXPECT_EQ(log.LastResult(), "");
}

// One file that cannot be opened as a game or position, with the single message it must produce.
// The name also becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
struct FailureCase {
  const char* name;
  const char* fileName; // in the test's folder
  const char* content;  // nullptr: no file
  const char* message;  // with {path} for the file's path
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name
// instead of the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

// The parameter interface is mixed in separately because the base fixture derives from the plain
// Test class, not from TestWithParam.
class GameFileLoaderFailureTest : public GameFileTest, public ::testing::WithParamInterface<FailureCase> {};

// Every case starts from a game with two moves played. A failed opening must return false, show
// exactly one message and leave that game untouched.
TEST_P(GameFileLoaderFailureTest, ReportsAndKeepsTheCurrentGame) {
  const FailureCase& c = GetParam();
  Play({"c2c4", "e7e5"});
  const std::string before = Fen();
  const auto path = folder / c.fileName;
  // A null content creates no file, while an empty string creates an empty one. The two lead to
  // different messages: the first can't be opened, the second holds no valid game or position.
  if (c.content) writeFile(path, c.content);
  // A directory with a .pgn name exists on disk but cannot be read as a file, and must give the
  // same message as an absent one.
  if (std::string(c.fileName) == "folder.pgn") std::filesystem::create_directory(path);
  EXPECT_FALSE(OpenGameFile(controller(), path));
  std::string message = c.message;
  // The placeholder is six characters long, and only its first occurrence is replaced. Messages
  // without it, such as the one for an unknown type, are compared as they stand.
  if (const std::size_t at = message.find("{path}"); at != std::string::npos) message.replace(at, 6, path.string());
  EXPECT_EQ(display.texts(), std::vector<std::string>{message});
  EXPECT_EQ(Fen(), before);
  EXPECT_EQ(RecordedMoves(), (std::vector<std::string>{"c2c4", "e7e5"}));
  EXPECT_EQ(history.Count(), 2);
}

// The bad.fen case has all four fields but a board without kings, so the board itself must be
// rejected. The FEN tag in bad.pgn describes two ranks instead of eight and has a message of its
// own, distinct from that for a file without a game.
INSTANTIATE_TEST_SUITE_P(
    Files, GameFileLoaderFailureTest,
    ::testing::Values(FailureCase{"MissingFile", "absent.pgn", nullptr, "Can't open file \"{path}\"."},
                      FailureCase{"Folder", "folder.pgn", nullptr, "Can't open file \"{path}\"."},
                      FailureCase{"UnknownType", "notes.txt", "1. e4 *",
                                  "Unknown file type.  Please enter a .pgn, .epd, or .fen file."},
                      FailureCase{"NoExtension", "game", "1. e4 *",
                                  "Unknown file type.  Please enter a .pgn, .epd, or .fen file."},
                      FailureCase{"BadPosition", "bad.fen", "8/8/8/8/8/8/8/8 w - -\n",
                                  "File {path} does not contain a valid fen position description."},
                      FailureCase{"EmptyPositionFile", "empty.epd", "",
                                  "File {path} does not contain a valid epd position description."},
                      FailureCase{"NotAGame", "picture.pgn", "\x89PNG\r\n\x1a\n IHDR 0 0 ?",
                                  "File {path} does not contain a valid pgn game."},
                      FailureCase{"EmptyGameFile", "empty.pgn", "", "File {path} does not contain a valid pgn game."},
                      FailureCase{"BadFenTag", "bad.pgn", "[Event \"?\"]\n[FEN \"9/8 w\"]\n\n1. e4 *",
                                  "Invalid FEN position specified in PGN file"}),
    [](const auto& info) { return std::string(info.param.name); });

// Black is an engine here, so White's first move starts a search that is still running when the
// file is opened.
TEST_F(GameFileLoaderTest, LoadingStopsARunningSearchWithoutItsMove) {
  settings.players[BLACK].whoPlays = PlayerSettings::ENGINE;
  settings.players[BLACK].searchMode = PlayerSettings::FIXED_TIME;
  settings.players[BLACK].timeLimit = 300;
  settings.deepThinking = 0;
  Play({"e2e4"});
  ASSERT_TRUE(controller().searchInProgress());
  const auto path = folder / "g.pgn";
  writeFile(path, "[Event \"?\"]\n\n1. d4 Nf6 2. c4 *\n");
  ASSERT_TRUE(OpenGameFile(controller(), path));
  // Black is to move in the loaded game as well, yet opening it must leave no search running.
  EXPECT_FALSE(controller().searchInProgress());
  // The condition is never true, so the queue keeps handling events until its limit of 500 is
  // reached.
  queue.runUntil([] { return false; }, 500); // a late completion must change nothing
  EXPECT_EQ(RecordedMoves(), (std::vector<std::string>{"d2d4", "g8f6", "c2c4"}));
  // The en passant square c3 is written after the double step even though no black pawn could
  // capture there.
  EXPECT_EQ(Fen(), "rnbqkb1r/pppppppp/5n2/8/2PP4/8/PP2PPPP/RNBQKBNR b KQkq c3");
}

// The text is a std::string, not a C string, because one case contains a zero byte.
struct PositionFileCase {
  const char* name;
  std::string text;
  std::string fen; // empty: no valid position
};

void PrintTo(const PositionFileCase& c, std::ostream* out) { *out << c.name; }

class PositionFileTest : public ::testing::TestWithParam<PositionFileCase> {};

// A valid first line replaces the position and empties its key history. An invalid one must return
// false and change neither, which is why the position starts one move into a game: both outcomes
// can then be told apart.
TEST_P(PositionFileTest, ReadsTheFirstLinesPosition) {
  const PositionFileCase& c = GetParam();
  Position position;
  MakeMove(position, ParseEngineMove(position, "e2e4")); // a key history to be emptied
  const std::string before = WriteFen(position, false);
  std::istringstream in(c.text);
  EXPECT_EQ(LoadFenFile(in, position), !c.fen.empty());
  EXPECT_EQ(WriteFen(position, false), c.fen.empty() ? before : c.fen);
  EXPECT_EQ(position.keyHistory.empty(), !c.fen.empty());
  if (!c.fen.empty()) {
    std::ostringstream out;
    EXPECT_TRUE(WritePositionFile(out, position));
    // The counters are not kept from the file: the case that reads "12 40" is written back with "0
    // 1" like the others.
    EXPECT_EQ(out.str(), c.fen + " 0 1\n");
  }
}

// The binary case needs its explicit length of 9, three control bytes and the six characters of
// "[Event", since construction from a plain literal would stop at the leading zero. The blank-line
// case has a valid position on its second line, which must not be looked for.
INSTANTIATE_TEST_SUITE_P(
    Lines, PositionFileTest,
    ::testing::Values(PositionFileCase{"FenWithCounters", "8/8/4k3/8/8/4K3/4P3/8 w - - 12 40\n",
                                       "8/8/4k3/8/8/4K3/4P3/8 w - -"},
                      PositionFileCase{"EpdWithOperations", "8/8/4k3/8/8/4K3/4P3/8 b - - bm Kd6; id \"a\";\r\n",
                                       "8/8/4k3/8/8/4K3/4P3/8 b - -"},
                      PositionFileCase{"NoLineEnd", "4k3/8/8/8/8/8/8/4K2R w K -", "4k3/8/8/8/8/8/8/4K2R w K -"},
                      PositionFileCase{"OnlyTheFirstLineCounts", "4k3/8/8/8/8/8/8/4K3 w - -\nnot a position",
                                       "4k3/8/8/8/8/8/8/4K3 w - -"},
                      PositionFileCase{"MissingField", "4k3/8/8/8/8/8/8/4K3 w\n", ""},
                      PositionFileCase{"BlankFirstLine", "\n4k3/8/8/8/8/8/8/4K3 w - -\n", ""},
                      PositionFileCase{"Binary", std::string("\0\xFF\x01[Event", 9), ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarn
