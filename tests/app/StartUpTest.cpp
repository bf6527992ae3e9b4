/*
 * Runs whole start-up and shut-down cycles against a temporary folder, a profile held in memory
 * and a list that collects the messages shown. Most tests put files or profile values in place,
 * call startUp, change the returned state, hand it to shutDown and then compare what is left on
 * disk or in the profile. The state is moved into shutDown, so whatever a test wants to know of it
 * must be checked before that call.
 */
#include "app/StartUp.h"

#include "board/Tables.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace tarn {
namespace {

namespace fs = std::filesystem;

// The full text of a fresh log. It is compared with the whole file, so its spaces and tabs count.
const std::string LOG_HEADER = "Tarn version 3.0 game log\n"
                               "   move          time     depth\tnodes\tvalue\tpredicted\n";

// Puts a record into the form writeIni gives it. Tests use the text both as an input file and to
// compare two records, so a difference shows only in what writeIni writes.
std::string settingsText(const IniSettings& settings) {
  std::ostringstream out;
  settings.writeIni(out);
  return out.str();
}

class StartUp : public ::testing::Test {
protected:
  // shutDown frees the board tables, which the other tests of this program still need.
  void TearDown() override {
    BuildSquareTables();
    BuildAttackTables();
  }

  // The result points at the fixture's profile and its callback appends to the fixture's messages,
  // so it must not outlive the test.
  StartUpOptions options(const fs::path& folder) {
    StartUpOptions result;
    result.folder = folder;
    result.profile = &profile;
    result.showMessage = [this](const std::string& text) { messages.push_back(text); };
    return result;
  }

  test::TempFolder folder;
  MemoryProfileStore profile;
  std::vector<std::string> messages;
};

// The test folders hold no opening book: start-up warns once per book file.
bool IsMissingBookWarning(const std::string& message) {
  // Searching backwards from position 0 can match only at the very start, which makes this a test
  // for the prefix.
  return message.rfind("Cannot open ", 0) == 0 &&
         (message.find("book.bin") != std::string::npos || message.find("styles.bin") != std::string::npos);
}

// Works on a copy, so the fixture's own list keeps the warnings.
std::vector<std::string> WithoutBookWarnings(std::vector<std::string> messages) {
  std::erase_if(messages, IsMissingBookWarning);
  return messages;
}

TEST_F(StartUp, FirstRunStartsWithDefaultsAndLeavesItsFiles) {
  auto state = startUp(options(folder.path()));
  // The table pointer shows whether the board tables exist: set after startUp, null again after
  // shutDown.
  ASSERT_NE(LowestBit16, nullptr);
  EXPECT_EQ(settingsText(state->settings), settingsText(IniSettings()));
  EXPECT_EQ(state->preferences.hashTableSize, 4000);
  EXPECT_EQ(messages.size(), 2u); // book.bin and styles.bin are missing
  EXPECT_TRUE(WithoutBookWarnings(messages).empty());
  EXPECT_EQ(test::readFile(folder / "TARN.LOG"), LOG_HEADER);
  // Start-up alone creates no settings file; the one compared below comes from shutDown.
  EXPECT_FALSE(fs::exists(folder / "tarn.ini"));

  shutDown(std::move(state));
  EXPECT_EQ(LowestBit16, nullptr);
  EXPECT_EQ(test::readFile(folder / "tarn.ini"), settingsText(IniSettings()));
  // Closing a run without moves adds just one empty line to the log.
  EXPECT_EQ(test::readFile(folder / "TARN.LOG"), LOG_HEADER + "\n");
  EXPECT_EQ(profile.readString("Primary Time Control", "Seconds", ""), "5");
}

TEST_F(StartUp, ReadsTheSettingsAndProfileAndWritesChangesBack) {
  IniSettings stored;
  stored.hashTableSize = 777;
  stored.players[WHITE].name = "Ann Lee";
  test::writeFile(folder / "tarn.ini", settingsText(stored));
  profile.writeInt("Advanced", "NullDepth", 3);

  auto state = startUp(options(folder.path()));
  EXPECT_EQ(state->settings.hashTableSize, 777);
  EXPECT_EQ(state->settings.players[WHITE].name, "Ann Lee");
  EXPECT_EQ(state->preferences.nullDepth, 3);

  state->settings.setWindowRect({10, 20, 800, 600});
  shutDown(std::move(state));
  // The same change is made to the expected record, so the comparison also shows that the other
  // settings came through unchanged.
  stored.setWindowRect({10, 20, 800, 600});
  EXPECT_EQ(test::readFile(folder / "tarn.ini"), settingsText(stored));
  EXPECT_EQ(profile.readInt("Advanced", "NullDepth", 0), 3);
}

// Switching saving off during the run leaves the file as it was, its own
// "saveSettingsOnExit= 1" included.
TEST_F(StartUp, SavingSwitchedOffLeavesTheSettingsFileAlone) {
  IniSettings stored;
  stored.hashTableSize = 777;
  const std::string text = settingsText(stored);
  test::writeFile(folder / "tarn.ini", text);

  auto state = startUp(options(folder.path()));
  // A value unlike the stored 777, so a file rewritten by mistake would differ from the original
  // text.
  state->settings.hashTableSize = 5;
  state->settings.saveSettingsOnExit = 0;
  shutDown(std::move(state));
  EXPECT_EQ(test::readFile(folder / "tarn.ini"), text);
  // The profile preferences are written back all the same.
  EXPECT_NE(profile.find("Advanced", "HashTableSize"), nullptr);
}

TEST_F(StartUp, NoSettingsFileIsCreatedWhenSavingIsSwitchedOff) {
  auto state = startUp(options(folder.path()));
  state->settings.saveSettingsOnExit = 0;
  shutDown(std::move(state));
  EXPECT_FALSE(fs::exists(folder / "tarn.ini"));
  EXPECT_FALSE(profile.entries().empty());
}

TEST_F(StartUp, GarbledSettingsFileGivesDefaultsWithoutAMessage) {
  // The length is given because the text holds zero bytes, where a plain C string would end: 1 + 3
  // + 2 + 1 + 7 = 14. The literal is split after the first escape, or the E would be read as
  // another hex digit.
  test::writeFile(folder / "tarn.ini", std::string("\x7f"
                                                   "ELF\0\0\x01 binary",
                                                   14));
  auto state = startUp(options(folder.path()));
  EXPECT_EQ(settingsText(state->settings), settingsText(IniSettings()));
  EXPECT_TRUE(WithoutBookWarnings(messages).empty());
  shutDown(std::move(state));
}

TEST_F(StartUp, LogThatCannotBeCreatedIsReportedAndTheRunGoesOn) {
  // A folder with the log's name makes opening the file fail.
  fs::create_directory(folder / "TARN.LOG");
  IniSettings stored;
  stored.canResign = 0;
  test::writeFile(folder / "tarn.ini", settingsText(stored));

  auto state = startUp(options(folder.path()));
  EXPECT_EQ(WithoutBookWarnings(messages),
            std::vector<std::string>{"Can't open log file.  Game moves will not be saved."});
  EXPECT_FALSE(state->gameLog.isOpen());
  EXPECT_EQ(state->settings.canResign, 0);
  // Logging a move must be harmless while the log is closed.
  state->gameLog.logMove(1, "e4", nullptr, true);
  shutDown(std::move(state));
  EXPECT_TRUE(fs::is_directory(folder / "TARN.LOG"));
}

// Without a known folder the settings file is found in the current directory,
// at start and at exit, and no log is written.
TEST_F(StartUp, WithoutAFolderTheCurrentDirectoryHoldsTheSettings) {
  // Remembers the old directory before the constructor body changes it. The destructor restores it
  // even when an assertion ends the test early, and before the fixture destroys its folder.
  struct CurrentDirectory {
    fs::path previous = fs::current_path();
    explicit CurrentDirectory(const fs::path& folder) { fs::current_path(folder); }
    ~CurrentDirectory() { fs::current_path(previous); }
  } inFolder(folder.path());
  IniSettings stored;
  stored.x = 9;
  test::writeFile("tarn.ini", settingsText(stored));

  auto state = startUp(options(fs::path()));
  EXPECT_EQ(state->settings.x, 9);
  // One message besides the book warnings is expected here; its wording is not checked.
  EXPECT_EQ(WithoutBookWarnings(messages).size(), 1u);
  state->settings.x = 11;
  shutDown(std::move(state));
  stored.x = 11;
  // Written by relative name but read through the folder's full path, which proves that both name
  // the same file.
  EXPECT_EQ(test::readFile(folder / "tarn.ini"), settingsText(stored));
  EXPECT_FALSE(fs::exists(folder / "TARN.LOG"));
}

TEST_F(StartUp, WithoutAProfileTheStateKeepsItsOwn) {
  StartUpOptions noProfile = options(folder.path());
  noProfile.profile = nullptr;
  auto state = startUp(noProfile);
  // With no profile given, the state points at its own member; the fixture's profile must then
  // stay empty.
  EXPECT_EQ(state->profile, &state->ownProfile);
  shutDown(std::move(state));
  EXPECT_TRUE(profile.entries().empty());
}

} // namespace
} // namespace tarn
