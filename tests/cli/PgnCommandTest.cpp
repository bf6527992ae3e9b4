// tarn-cli pgn and play --pgn, run as programs.

#include "game/PgnReader.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace tarn {
namespace {

using test::readFile;
using test::TempFolder;
using test::writeFile;

// Tests tarn-cli pgn, which lists games or writes one out, and play --pgn, which appends games to
// a file. Each test makes its own TempFolder, writes its input there and passes the folder to
// RunCli, which also uses it as the program's home, so tests share no files. Expected output is
// mostly fixed text, with the date masked by WithoutDate where it may vary. Some tests instead
// compare with the reader's own functions, ScanGames and GameEntryDescription, or with a second
// run of the program.
struct CliRun {
  int status = -1;
  std::string out, err;
};

// Keeps each argument one shell word, which filters such as "club night" and paths with spaces
// need. A single quote in the text closes the string, is added escaped, and the string opens
// again.
std::string Quoted(const std::string& text) {
  std::string result = "'";
  for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return result + "'";
}

// Runs tarn-cli with its program folder in `home`.
CliRun RunCli(const std::vector<std::string>& args, const TempFolder& home) {
  // The shell creates this file before the program starts, so it exists while the program runs.
  // The UnknownType case below relies on that by passing this path as its input.
  const std::filesystem::path errFile = home / "stderr.txt";
  // An assignment before the command sets TARN_HOME for that one run only and leaves the test
  // program's own environment alone.
  std::string command = "TARN_HOME=" + Quoted(home.path().string()) + " " + Quoted(TARN_CLI_PATH);
  for (const std::string& arg : args) command += ' ' + Quoted(arg);
  command += " 2>" + Quoted(errFile.string());
  CliRun run;
  FILE* pipe = popen(command.c_str(), "r");
  // A pipe that could not be opened leaves the default status of -1, the same value as a run ended
  // by a signal. Neither can be mistaken for a real exit code.
  if (!pipe) return run;
  char buffer[4096];
  for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, read);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Read only after pclose, which waits for the program to end, so no text can still be on its
  // way.
  run.err = readFile(errFile);
  std::filesystem::remove(errFile);
  return run;
}

// The games lack different tags on purpose: the first has no Site, Date or Round, the second no
// players and no Result, and the third only an Event. The last two still end with a result in
// their moves, which lets the tests tell the tag from the text.
const std::string THREE_GAMES = "[Event \"One\"]\n[White \"Alpha, A\"]\n[Black \"Beta\"]\n[Result \"1-0\"]\n\n"
                                "1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n\n"
                                "[Event \"Two\"]\n[Site \"Town\"]\n[Round \"2\"]\n[Date \"1999.01.02\"]\n\n"
                                "1. d4 d5 2. c4 e6 1/2-1/2\n\n"
                                "[Event \"Three\"]\n\n1. f3! e5 2. g4?? Qh4# 0-1\n";

// The output without its Date tag's value, which is today's.
std::string WithoutDate(const std::string& text) {
  // The 7 used below is the length of the text searched for, so the copy stops just after the
  // opening quote. [Date "1999.01.02"] becomes [Date "D"]. Only the first Date tag is masked, and
  // text without one comes back unchanged.
  const std::size_t at = text.find("[Date \"");
  if (at == std::string::npos) return text;
  std::string result = text.substr(0, at + 7);
  result += 'D';
  result.append(text, text.find('"', at + 7), std::string::npos);
  return result;
}

// The tags written for a game that brings none of its own. The date is already the masked "D", so
// output must go through WithoutDate before it is compared with this.
const std::string HEADER_START = "[Event \"?\"]\n[Site \"?\"]\n[Date \"D\"]\n[Round \"?\"]\n"
                                 "[White \"\"]\n[Black \"Tarn 3.0 (5s/move)\"]\n";

TEST(PgnCommand, ListsTheGamesOfAFile) {
  TempFolder home;
  writeFile(home / "three.pgn", THREE_GAMES);
  const CliRun run = RunCli({"pgn", (home / "three.pgn").string(), "--list"}, home);
  EXPECT_EQ(run.status, 0) << run.err;
  // The result comes from the Result tag alone: games 2 and 3 end in 1/2-1/2 and 0-1 but show
  // none. The separators stay when a value is missing, so the trailing spaces here are part of the
  // expected text.
  EXPECT_EQ(run.out, "1\tAlpha-Beta,   1-0\n2\t-, Town(2) 1999 \n3\t-,   \n");
  EXPECT_EQ(run.err, "");
}

TEST(PgnCommand, WritesTheChosenGameWithItsOwnTagsAndMarks) {
  TempFolder home;
  writeFile(home / "three.pgn", THREE_GAMES);
  const CliRun second = RunCli({"pgn", (home / "three.pgn").string(), "--game", "2"}, home);
  EXPECT_EQ(second.status, 0) << second.err;
  // The tags keep the file's order, with Round before Date, and no missing ones such as White or
  // Result are filled in. The result at the end comes from the moves.
  EXPECT_EQ(WithoutDate(second.out),
            "[Event \"Two\"]\n[Site \"Town\"]\n[Round \"2\"]\n[Date \"D\"]\n\n1. d4 d5 2. c4 e6 1/2-1/2\n");
  EXPECT_EQ(second.err, "");

  // Move marks are part of the game.
  const CliRun third = RunCli({"pgn", (home / "three.pgn").string(), "--game", "3"}, home);
  EXPECT_EQ(third.status, 0);
  EXPECT_EQ(third.err, "");
  // Compared without masking, since this game has no Date tag and none may be added.
  EXPECT_EQ(third.out, "[Event \"Three\"]\n\n1. f3! e5 2. g4?? Qh4# 0-1\n");

  // What it writes reads back the same.
  writeFile(home / "again.pgn", third.out);
  // No --game is given here: a file with one game needs no choice.
  const CliRun again = RunCli({"pgn", (home / "again.pgn").string()}, home);
  EXPECT_EQ(WithoutDate(again.out), WithoutDate(third.out));
}

TEST(PgnCommand, APositionFileGivesAGameSetUpFromIt) {
  TempFolder home;
  writeFile(home / "end.fen", "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\n");
  const CliRun run = RunCli({"pgn", (home / "end.fen").string()}, home);
  EXPECT_EQ(run.status, 0) << run.err;
  // With no moves played, the move text is only the result "*" after a space. SetUp and FEN carry
  // the position, Black to move included.
  EXPECT_EQ(WithoutDate(run.out), HEADER_START + "[Result \"*\"]\n[ECO \"\"]\n[SetUp \"1\"]\n"
                                                 "[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\"]\n\n *\n");
}

// Five games for the browser's list: accented names, ratings whose text
// order is not their number order ("900" after "2000"), dates with unknown
// parts, every result, ties in rating and date, a tab inside a tag value.
const std::string FIVE_GAMES =
    "[Event \"Oslo Open\"]\n[Site \"Oslo\tNOR\"]\n[Date \"2001.??.??\"]\n[Round \"1\"]\n"
    "[White \"\u00D8vre, Kari\"]\n[Black \"Smith, John\"]\n[Result \"1-0\"]\n[WhiteElo \"900\"]\n"
    "[BlackElo \"2100\"]\n[ECO \"B33\"]\n\n1. e4 c5 2. Nf3 1-0\n\n"
    "[Event \"Berlin Cup\"]\n[Site \"Berlin GER\"]\n[Date \"1999.05.12\"]\n[Round \"2\"]\n"
    "[White \"Brown, Ann\"]\n[Black \"M\u00FCller, Hans\"]\n[Result \"1/2-1/2\"]\n[WhiteElo \"1500\"]\n"
    "[BlackElo \"850\"]\n[ECO \"D30\"]\n\n1. d4 d5 2. c4 e6 1/2-1/2\n\n"
    "[Event \"\u00D8vrevoll Rapid\"]\n[Site \"Bergen\"]\n[Date \"????.??.??\"]\n[Round \"3\"]\n"
    "[White \"Adams, Bea\"]\n[Black \"Gr\u00FCn, Ola\"]\n[Result \"0-1\"]\n[WhiteElo \"2000\"]\n\n"
    "1. f3 e5 2. g4 Qh4# 0-1\n\n"
    "[Event \"Club Night\"]\n[Site \"?\"]\n[Date \"2001.03.??\"]\n[Round \"?\"]\n"
    "[White \"M\u00FCller, Hans\"]\n[Black \"\u00D8vre, Per\"]\n[Result \"*\"]\n\n1. e4 *\n\n"
    "[Event \"Oslo Open\"]\n[Site \"Oslo NOR\"]\n[Date \"2001.??.??\"]\n[Round \"2\"]\n"
    "[White \"Smith, John\"]\n[Black \"\u00D8vre, Kari\"]\n[Result \"0-1\"]\n[WhiteElo \"2000\"]\n"
    "[BlackElo \"900\"]\n[ECO \"B33\"]\n\n1. e4 c5 2. Nf3 Nc6 0-1\n";

// The newline at the end of the text does not give an extra empty line, so the number of lines
// equals the number of rows printed.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The game numbers a list names, "3 1 2", whatever follows them on each line.
std::string GameNumbers(const std::vector<std::string>& lines) {
  // Takes what stands before the first tab of each line. A heading line has to be removed first,
  // or its "#" would be counted as a game number.
  std::string numbers;
  for (const std::string& line : lines) numbers += (numbers.empty() ? "" : " ") + line.substr(0, line.find('\t'));
  return numbers;
}

TEST(PgnCommand, ListsEveryColumnOfEveryGame) {
  TempFolder home;
  writeFile(home / "five.pgn", FIVE_GAMES);
  const CliRun plain = RunCli({"pgn", (home / "five.pgn").string(), "--list"}, home);
  EXPECT_EQ(plain.status, 0) << plain.err;
  // Players are cut at the comma, so "Brown, Ann" shows as Brown, and the date is cut to its year.
  // Game 4 shows its unknown Site as "?" but leaves out its unknown Round and its "*" result.
  EXPECT_EQ(plain.out, "1\t\u00D8vre-Smith, Oslo NOR(1) 2001 1-0\n2\tBrown-M\u00FCller, Berlin GER(2) 1999 1/2-1/2\n"
                       "3\tAdams-Gr\u00FCn, Bergen(3) ???? 0-1\n4\tM\u00FCller-\u00D8vre, ? 2001\n"
                       "5\tSmith-\u00D8vre, Oslo NOR(2) 2001 0-1\n");

  const CliRun columns = RunCli({"pgn", (home / "five.pgn").string(), "--list", "--columns"}, home);
  EXPECT_EQ(columns.status, 0) << columns.err;
  EXPECT_EQ(columns.err, "");
  // Here an unknown Site or Round is an empty column, while unknown parts of a date stay as
  // written. The tab inside game 1's Site must come out as a space, or it would split the row into
  // one column too many. Moves counts a started move as a whole one: game 1 has three half-moves
  // and shows 2.
  EXPECT_EQ(columns.out,
            "#\tWhite\tWhiteElo\tBlack\tBlackElo\tResult\tDate\tEvent\tSite\tRound\tECO\tMoves\n"
            "1\t\u00D8vre, Kari\t900\tSmith, John\t2100\t1-0\t2001.??.??\tOslo Open\tOslo NOR\t1\tB33\t2\n"
            "2\tBrown, Ann\t1500\tM\u00FCller, Hans\t850\t1/2-1/2\t1999.05.12\tBerlin Cup\tBerlin GER\t2\tD30\t2\n"
            "3\tAdams, Bea\t2000\tGr\u00FCn, Ola\t\t0-1\t????.??.??\t\u00D8vrevoll Rapid\tBergen\t3\t\t2\n"
            "4\tM\u00FCller, Hans\t\t\u00D8vre, Per\t\t*\t2001.03.??\tClub Night\t\t\t\t1\n"
            "5\tSmith, John\t2000\t\u00D8vre, Kari\t900\t0-1\t2001.??.??\tOslo Open\tOslo NOR\t2\tB33\t2\n");

  // A file without games lists nothing but the headings.
  writeFile(home / "empty.pgn", "");
  const CliRun empty = RunCli({"pgn", (home / "empty.pgn").string(), "--list", "--columns"}, home);
  EXPECT_EQ(empty.status, 0) << empty.err;
  EXPECT_EQ(empty.out, "#\tWhite\tWhiteElo\tBlack\tBlackElo\tResult\tDate\tEvent\tSite\tRound\tECO\tMoves\n");
}

// The plain list is read through the game index; it must still be the list
// ScanGames makes, game for game, on real files and on odd ones.
TEST(PgnCommand, PlainListIsTheSelectGameList) {
  TempFolder home;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(TARN_DATA_DIR) + "/pgn"))
    if (entry.path().extension() == ".pgn") files.push_back(entry.path());
  // Guards against passing with hardly any real files to compare.
  ASSERT_GE(files.size(), 10u);
  // A byte order mark, a tag section that is not a game's, "[Event" inside a
  // comment, escaped quotes, control characters, a file cut inside a game.
  writeFile(home / "odd.pgn", "\xEF\xBB\xBF[Event \"A \\\"quoted\\\" one\"]\n[White \"Tab\there\"]\n\n1. e4 *\n"
                              "[Annotator \"x\"]\n[Event \"Not listed\"]\n1. d4 { [Event \"In a comment\"] } d5 *\n"
                              "[Event \"Cut\"]\n[Round \"\x01\"]\n[Date \"19\"]\n\n1. c4 {open");
  files.push_back(home / "odd.pgn");
  for (const std::filesystem::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::string expected;
    const std::vector<std::string> games = ScanGames(in);
    for (std::size_t i = 0; i < games.size(); ++i) {
      std::string description = GameEntryDescription(games[i]);
      for (char& c : description)
        if (static_cast<unsigned char>(c) < ' ') c = ' ';
      // Games are numbered from 1 in the list but from 0 in the vector.
      expected += std::to_string(i + 1) + '\t' + description + '\n';
    }
    const CliRun run = RunCli({"pgn", file.string(), "--list"}, home);
    EXPECT_EQ(run.status, 0) << file << run.err;
    EXPECT_EQ(run.out, expected) << file;
  }
}

struct ListCase {
  const char* name;
  std::vector<std::string> args; // "{file}" stands for the five games' file
  std::string games;             // the game numbers listed, in order
};

// Must stay in the namespace of ListCase, where GoogleTest looks it up, so that a failure shows
// the case's name and not the object's bytes.
void PrintTo(const ListCase& c, std::ostream* out) { *out << c.name; }

class PgnCommandListTest : public ::testing::TestWithParam<ListCase> {};

// Each line of a filtered or sorted list is the game's line of the whole
// list, so only the games and their order need checking here.
TEST_P(PgnCommandListTest, ListsTheChosenGamesInOrder) {
  TempFolder home;
  const std::string file = (home / "five.pgn").string();
  writeFile(file, FIVE_GAMES);
  std::vector<std::string> args{"pgn"};
  bool columns = false;
  for (const std::string& arg : GetParam().args) {
    args.push_back(arg == "{file}" ? file : arg);
    // Remembers whether the output starts with a heading line, wherever the option stands among
    // the arguments.
    columns = columns || arg == "--columns";
  }
  const CliRun run = RunCli(args, home);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");

  // The unfiltered, unsorted list in the same format is the reference for the text of each line.
  const CliRun whole = RunCli(columns ? std::vector<std::string>{"pgn", file, "--list", "--columns"}
                                      : std::vector<std::string>{"pgn", file, "--list"},
                              home);
  std::vector<std::string> lines = Lines(run.out);
  const std::vector<std::string> wholeLines = Lines(whole.out);
  if (columns) {
    // Has to stop the test here, because front() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), wholeLines.front());
    lines.erase(lines.begin());
  }
  EXPECT_EQ(GameNumbers(lines), GetParam().games);
  // Skips the heading when finding a game's line. Game 4 is at index 1 + 4 - 1 = 4 with columns
  // and at 0 + 4 - 1 = 3 without.
  const std::size_t first = columns ? 1 : 0;
  for (const std::string& line : lines) {
    const std::size_t game = std::stoul(line.substr(0, line.find('\t')));
    // Checked before indexing. A game number of 0 without columns wraps round to a huge index and
    // fails here too.
    ASSERT_LT(first + game - 1, wholeLines.size());
    EXPECT_EQ(line, wholeLines[first + game - 1]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Options, PgnCommandListTest,
    ::testing::Values(
        // The filter: White, Black, Event or Site, capitals and accents ignored.
        ListCase{"FilterWithoutAccent", {"{file}", "--list", "--filter", "OVRE"}, "1 3 4 5"},
        ListCase{"FilterWithAccentedCapitals", {"{file}", "--list", "--filter", "\u00D8VRE"}, "1 3 4 5"},
        ListCase{"FilterOnEitherPlayer", {"{file}", "--list", "--filter", "muller"}, "2 4"},
        ListCase{"FilterOnTheSite", {"{file}", "--list", "--filter", "bergen"}, "3"},
        ListCase{"FilterOnTheEvent", {"{file}", "--list", "--filter", "club night"}, "4"},
        ListCase{"FilterSkipsOtherColumns", {"{file}", "--list", "--filter", "B33"}, ""},
        ListCase{"FilterFindingNothing", {"{file}", "--list", "--filter", "nobody"}, ""},
        // Sorting: numbers as numbers, unknown values first, ties in file order.
        ListCase{"SortByRating", {"{file}", "--list", "--sort", "WhiteElo"}, "4 1 2 3 5"},
        ListCase{"SortByRatingDescending", {"{file}", "--list", "--sort", "-whiteelo"}, "3 5 2 1 4"},
        ListCase{"SortByDate", {"{file}", "--list", "--sort", "date"}, "3 2 1 5 4"},
        ListCase{"SortByDateDescending", {"{file}", "--list", "--sort", "-DATE"}, "4 1 5 2 3"},
        ListCase{"SortByPlayerIgnoringAccents", {"{file}", "--list", "--sort", "White"}, "3 2 4 1 5"},
        ListCase{"SortByResult", {"{file}", "--list", "--sort", "result"}, "4 3 5 2 1"},
        ListCase{"SortByPlaceDescending", {"{file}", "--list", "--sort", "-#"}, "5 4 3 2 1"},
        ListCase{"FilterAndSort", {"{file}", "--list", "--filter", "ovre", "--sort", "-WhiteElo"}, "3 5 1 4"},
        ListCase{"OptionsBeforeTheFile", {"--sort", "-Date", "--filter", "Oslo", "--list", "{file}"}, "1 5"},
        ListCase{"ColumnsFilteredAndSorted",
                 {"{file}", "--list", "--columns", "--filter", "m\u00DCller", "--sort", "BlackElo"},
                 "4 2"},
        ListCase{"ColumnsSortedByMoves", {"{file}", "--columns", "--list", "--sort", "-moves"}, "1 2 3 5 4"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the start of the message is held, because what follows can contain the temporary folder's
// path, which changes from run to run.
struct BadCase {
  const char* name;
  std::vector<std::string> args; // "{dir}" stands for the test's folder
  std::string err;               // the start of standard error
};

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }

class PgnCommandBadInputTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(PgnCommandBadInputTest, ExitsWithStatusTwo) {
  TempFolder home;
  writeFile(home / "three.pgn", THREE_GAMES);
  // The board part has two ranks where a FEN needs eight.
  writeFile(home / "badfen.pgn", "[Event \"?\"]\n[FEN \"k7/8 w\"]\n\n1. e4 *\n");
  std::vector<std::string> args{"pgn"};
  // Taken by value because the replacement below changes the text, while the case itself is const.
  for (std::string arg : GetParam().args) {
    // 5 is the length of "{dir}". Only the first one in an argument is replaced.
    if (const std::size_t at = arg.find("{dir}"); at != std::string::npos) arg.replace(at, 5, home.path().string());
    args.push_back(arg);
  }
  const CliRun run = RunCli(args, home);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  // rfind with position 0 can match only at the very start, so this is a prefix test: it gives 0
  // when the message begins with the expected text and npos otherwise.
  EXPECT_EQ(run.err.rfind(GetParam().err, 0), 0u) << run.err;
}

// Misused options give the usage text, while files and game numbers that do not work out have
// messages of their own. Game 0 is a usage error because numbering starts at 1, but game 4 is well
// formed and fails only because the file has three games. An option's value may not be another
// option: in "--sort --list White" the word --list is not taken as a column. The last two messages
// come without the "pgn: " in front.
INSTANTIATE_TEST_SUITE_P(
    Arguments, PgnCommandBadInputTest,
    ::testing::Values(
        BadCase{"NoFile", {}, "pgn: usage: "}, BadCase{"OnlyOptions", {"--list"}, "pgn: usage: "},
        BadCase{"GameZero", {"{dir}/three.pgn", "--game", "0"}, "pgn: usage: "},
        BadCase{"GameNotANumber", {"{dir}/three.pgn", "--game", "two"}, "pgn: usage: "},
        BadCase{"ListAndGame", {"{dir}/three.pgn", "--list", "--game", "1"}, "pgn: usage: "},
        BadCase{"TwoFiles", {"{dir}/three.pgn", "{dir}/three.pgn"}, "pgn: usage: "},
        BadCase{"UnknownOption", {"{dir}/three.pgn", "--all"}, "pgn: usage: "},
        BadCase{"FilterWithoutList", {"{dir}/three.pgn", "--filter", "a"}, "pgn: usage: "},
        BadCase{"SortWithoutList", {"{dir}/three.pgn", "--sort", "White"}, "pgn: usage: "},
        BadCase{"ColumnsWithGame", {"{dir}/three.pgn", "--game", "1", "--columns"}, "pgn: usage: "},
        BadCase{"UnknownColumn", {"{dir}/three.pgn", "--list", "--sort", "Player"}, "pgn: usage: "},
        BadCase{"OnlyTheDescendingMark", {"{dir}/three.pgn", "--list", "--sort", "-"}, "pgn: usage: "},
        BadCase{"FilterWithoutText", {"{dir}/three.pgn", "--list", "--filter"}, "pgn: usage: "},
        BadCase{"SortWithoutColumn", {"{dir}/three.pgn", "--list", "--sort"}, "pgn: usage: "},
        BadCase{"OptionForAColumn", {"{dir}/three.pgn", "--sort", "--list", "White"}, "pgn: usage: "},
        BadCase{"TwoFilters", {"{dir}/three.pgn", "--list", "--filter", "a", "--filter", "b"}, "pgn: usage: "},
        BadCase{"TwoSorts", {"{dir}/three.pgn", "--list", "--sort", "White", "--sort", "-Date"}, "pgn: usage: "},
        BadCase{"ColumnsTwice", {"{dir}/three.pgn", "--list", "--columns", "--columns"}, "pgn: usage: "},
        BadCase{"ListOfAMissingFile", {"{dir}/absent.pgn", "--list", "--sort", "White"}, "pgn: cannot open "},
        BadCase{"ListOfAFolder", {"{dir}", "--list"}, "pgn: cannot open "},
        BadCase{"MissingFile", {"{dir}/absent.pgn"}, "pgn: cannot open "},
        BadCase{"GameBeyondTheFile", {"{dir}/three.pgn", "--game", "4"}, "pgn: no game 4 in "},
        BadCase{"InvalidFenTag", {"{dir}/badfen.pgn"}, "Invalid FEN position specified in PGN file"},
        BadCase{"UnknownType", {"{dir}/stderr.txt"}, "Unknown file type."}),
    [](const auto& info) { return std::string(info.param.name); });

// Starts from a file that already holds a game, so the count of three below shows that both new
// games were added and the old one kept. Depth 1 and the limit of twelve plies keep the games
// short, and the limit also settles their length and result.
TEST(PlayPgn, EngineGamesAreAppendedToTheFile) {
  TempFolder home;
  const auto file = home / "games.pgn";
  writeFile(file, "[Event \"Earlier\"]\n\n1. e4 *\n\n");
  const CliRun run = RunCli({"play", "--white", "engine:depth=1", "--black", "engine:depth=1", "--games", "2",
                             "--max-plies", "12", "--no-book", "--no-ponder", "--seed", "3", "--pgn", file.string()},
                            home);
  ASSERT_EQ(run.status, 0) << run.err;

  std::istringstream in(readFile(file));
  const std::vector<std::string> games = ScanGames(in);
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(GameEntryDescription(games[0]), "-,   ");
  for (int game = 1; game <= 2; ++game) {
    // Tarn at depth 1 against itself, twelve plies, adjudicated a draw.
    EXPECT_EQ(GameEntryDescription(games[std::size_t(game)]).substr(0, 35), "Tarn 3.0 (1 ply)-Tarn 3.0 (1 ply), ");
    Position start;
    GameLog log;
    PgnMessages messages;
    // Reads the game back from the stream that ScanGames went through, starting at the offset kept
    // in its list entry. This shows that the appended text is valid PGN and not just listed.
    EXPECT_TRUE(LoadPgnGame(start, in, log, GameEntryOffset(games[std::size_t(game)]), messages));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(log.count(), 12);
    EXPECT_EQ(log.LastResult(), "1/2-1/2");
  }
  EXPECT_NE(run.out.find("Result: 1/2-1/2"), std::string::npos);

  // The folder "no" does not exist, so the file cannot be created either. The run has to end with
  // status 2 and say so.
  const CliRun badFile = RunCli({"play", "--games", "1", "--pgn", (home / "no" / "such.pgn").string()}, home);
  EXPECT_EQ(badFile.status, 2);
  EXPECT_EQ(badFile.err.rfind("play: cannot open ", 0), 0u) << badFile.err;
}

} // namespace
} // namespace tarn
