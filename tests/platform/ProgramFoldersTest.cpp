// Where the program keeps its files: beside the executable in a build
// folder, in the user's data folder when an installed executable's folder is
// not writable, with the book read from the install's share/tarn.

#include "platform/FilePaths.h"

#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tarn {
namespace {

namespace fs = std::filesystem;

TEST(ProgramFolders, ChosenFromTheOverrideTheExecutableAndTheInstall) {
  const fs::path data = "/home/ann/.local/share/tarn";
  struct Case {
    const char* name;
    FolderFacts facts;
    fs::path files, book;
  };
  const Case cases[] = {
      {"a build folder keeps everything beside the executable",
       {nullptr, "/src/tarn/build/tarn", true, false, data},
       "/src/tarn/build",
       "/src/tarn/build"},
      {"a read-only install writes to the data folder and reads its book from share/tarn",
       {nullptr, "/usr/bin/tarn", false, true, data},
       data,
       "/usr/share/tarn"},
      {"a writable install keeps its files beside the executable",
       {nullptr, "/home/ann/opt/bin/tarn", true, true, data},
       "/home/ann/opt/bin",
       "/home/ann/opt/share/tarn"},
      {"a read-only folder without an install tree still reads the book beside the executable",
       {nullptr, "/mnt/cd/tarn", false, false, data},
       data,
       "/mnt/cd"},
      {"no data folder known: the executable's folder, even read-only",
       {nullptr, "/usr/bin/tarn", false, true, ""},
       "/usr/bin",
       "/usr/share/tarn"},
      {"TARN_HOME holds every file", {"/srv/tarn", "/usr/bin/tarn", false, true, data}, "/srv/tarn", "/srv/tarn"},
      {"an empty TARN_HOME counts as unset", {"", "/usr/bin/tarn", false, true, data}, data, "/usr/share/tarn"},
      {"no executable known: the current directory", {nullptr, "", false, true, data}, "", ""},
  };
  for (const Case& c : cases) {
    const ProgramFolders folders = chooseProgramFolders(c.facts);
    EXPECT_EQ(folders.files, c.files) << c.name;
    EXPECT_EQ(folders.book, c.book) << c.name;
  }
}

TEST(ProgramFolders, UserDataFolderFollowsTheDesktopConvention) {
  EXPECT_EQ(userDataFolder("/data", "/home/ann"), "/data/tarn");
  // A relative XDG_DATA_HOME is to be ignored, as is an empty one.
  EXPECT_EQ(userDataFolder("relative", "/home/ann"), "/home/ann/.local/share/tarn");
  EXPECT_EQ(userDataFolder("", "/home/ann"), "/home/ann/.local/share/tarn");
  EXPECT_EQ(userDataFolder(nullptr, "/home/ann"), "/home/ann/.local/share/tarn");
  EXPECT_EQ(userDataFolder(nullptr, nullptr), fs::path());
}

// The test program runs from a writable build folder with no install tree around it.
TEST(ProgramFolders, TheRunningTestProgramUsesItsOwnFolder) {
  ::unsetenv(PROGRAM_FOLDER_VARIABLE);
  const ProgramFolders folders = programFolders();
  EXPECT_EQ(folders.files, executablePath().parent_path());
  EXPECT_EQ(folders.book, executablePath().parent_path());
  EXPECT_EQ(programFolder(), folders.files);
}

} // namespace
} // namespace tarn
