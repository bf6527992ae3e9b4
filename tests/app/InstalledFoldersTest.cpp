// An installed program whose executable's folder is not writable: its
// settings file and game log go to the user's data folder, its book is read
// from the install's share/tarn, and nothing is written beside the executable.

#include "app/StartUp.h"
#include "board/Tables.h"
#include "platform/FilePaths.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarn {
namespace {

namespace fs = std::filesystem;

class InstalledFolders : public ::testing::Test {
protected:
  // shutDown frees the board tables, which the other tests of this program still need.
  void TearDown() override {
    BuildSquareTables();
    BuildAttackTables();
  }

  test::TempFolder root;
  MemoryProfileStore profile;
  std::vector<std::string> messages;
};

TEST_F(InstalledFolders, AReadOnlyProgramFolderSendsTheSettingsToTheDataFolder) {
  const fs::path bin = root / "usr/bin", share = root / "usr/share/tarn", data = root / "home/.local/share/tarn";
  fs::create_directories(bin);
  fs::create_directories(share);
  fs::create_directories(data);
  FolderFacts facts;
  facts.executable = bin / "tarn";
  facts.executableFolderWritable = false; // what access() says of /usr/bin for a person
  facts.installedBookFolderExists = true;
  facts.userDataFolder = data;
  const ProgramFolders folders = chooseProgramFolders(facts);

  StartUpOptions options;
  options.folder = folders.files;
  options.bookFolder = folders.book;
  options.profile = &profile;
  options.showMessage = [this](const std::string& text) { messages.push_back(text); };
  auto state = startUp(options);
  state->settings.saveSettingsOnExit = 1;
  state->settings.hashTableSize = 64;
  shutDown(std::move(state));

  EXPECT_TRUE(fs::exists(data / SETTINGS_FILE_NAME));
  EXPECT_TRUE(fs::exists(data / GameLogFile::FILE_NAME));
  EXPECT_TRUE(fs::is_empty(bin)) << "nothing is written beside the executable";
  // The book was looked for in share/tarn (this tree has none, so start-up says where it looked).
  ASSERT_FALSE(messages.empty());
  for (const std::string& message : messages)
    EXPECT_NE(message.find((share / "").lexically_normal().string()), std::string::npos) << message;

  // The next start reads the settings back from the data folder.
  options.folder = chooseProgramFolders(facts).files;
  state = startUp(options);
  EXPECT_EQ(state->settings.hashTableSize, 64);
  shutDown(std::move(state));
}

} // namespace
} // namespace tarn
