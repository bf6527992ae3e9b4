/*
 * Checks where the program looks for its own files and how it replaces them. The program folder is
 * that of the executable unless an environment variable names another, a file in it is reached by
 * a plain name, and replaceFile swaps in new contents whole or changes nothing. Choosing the
 * folder is tested with paths passed in, so only one test has to touch the environment.
 */
#include "platform/FilePaths.h"

#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tarn {
namespace {

namespace fs = std::filesystem;

TEST(FilePaths, ExecutableIsTheRunningTestProgram) {
  const fs::path executable = executablePath();
  EXPECT_TRUE(executable.is_absolute());
  EXPECT_EQ(executable.filename(), "tarn_platform_tests");
}

TEST(FilePaths, OverrideReplacesTheExecutableFolder) {
  const fs::path executable = "/opt/tarn/bin/tarn";
  // An unset variable (null) and an empty one both mean that there is no override.
  EXPECT_EQ(chooseProgramFolder(nullptr, executable), "/opt/tarn/bin");
  EXPECT_EQ(chooseProgramFolder("", executable), "/opt/tarn/bin");
  EXPECT_EQ(chooseProgramFolder("/home/ann/.tarn", executable), "/home/ann/.tarn");
  // A relative override is taken from the current directory.
  EXPECT_EQ(chooseProgramFolder("relative/place", executable), fs::current_path() / "relative/place");
  // An executable path without a folder: files are found in the current directory.
  EXPECT_EQ(chooseProgramFolder(nullptr, "tarn"), fs::path());
}

TEST(FilePaths, ProgramFolderReadsTheEnvironment) {
  test::TempFolder folder;
  ::setenv(PROGRAM_FOLDER_VARIABLE, folder.path().c_str(), 1);
  // EXPECT rather than ASSERT, so that the variable is removed even on a failure and does not
  // reach later tests in this process.
  EXPECT_EQ(programFolder(), folder.path());
  ::unsetenv(PROGRAM_FOLDER_VARIABLE);
  EXPECT_EQ(programFolder(), executablePath().parent_path());
}

// A name with a slash, "..", or no name at all gives an empty path, so no result lies outside the
// folder. An empty folder leaves the bare name.
TEST(FilePaths, ProgramFilesArePlainNamesInTheFolder) {
  struct Case {
    fs::path folder;
    const char* name;
    fs::path expected;
  };
  const Case cases[] = {
      {"/opt/tarn", "tarn.ini", "/opt/tarn/tarn.ini"},
      {"", "tarn.ini", "tarn.ini"},
      {"/opt/tarn", "../etc/passwd", ""},
      {"/opt/tarn", "/etc/passwd", ""},
      {"/opt/tarn", "..", ""},
      {"/opt/tarn", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(programFile(c.folder, c.name), c.expected) << c.name;
}

TEST(FilePaths, ReplaceFileKeepsPermissionsAndLeavesNoTemporary) {
  test::TempFolder folder;
  const fs::path path = folder / "tarn.ini";
  test::writeFile(path, "old");
  ::chmod(path.c_str(), 0600);
  ASSERT_TRUE(replaceFile(path, "new text\n"));
  EXPECT_EQ(test::readFile(path), "new text\n");
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  // Only the file itself is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 1);

  // A new file gets the usual permissions; an empty text makes an empty file.
  ASSERT_TRUE(replaceFile(folder / "fresh", ""));
  ASSERT_EQ(::stat((folder / "fresh").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
  EXPECT_EQ(fs::file_size(folder / "fresh"), 0u);
}

TEST(FilePaths, ReplaceFileFailsWithoutTouchingAnything) {
  test::TempFolder folder;
  EXPECT_FALSE(replaceFile(folder / "missing" / "tarn.ini", "text"));
  // A folder in the place of the file is not replaced.
  fs::create_directory(folder / "taken");
  EXPECT_FALSE(replaceFile(folder / "taken", "text"));
  EXPECT_TRUE(fs::is_directory(folder / "taken"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 1);
  // An empty path is refused, not taken as a file in the current directory.
  EXPECT_FALSE(replaceFile("", "text"));
}

} // namespace
} // namespace tarn
