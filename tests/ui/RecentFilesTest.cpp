/*
 * Replays runs of opens and failed opens against a list of recent files kept in an in-memory
 * profile store, and checks the list, the stored entries and what a second list loads from the
 * same store. Further tests load from a store with gaps and repeats, and check the menu text built
 * from an entry's index and the whole list, where folders are added to tell files of the same name
 * apart. Each test builds its own store or list, so no state passes between them. A list is loaded
 * before anything is added to it.
 */
#include "ui/RecentFiles.h"

#include <QAction>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tarn {
namespace {

using Paths = std::vector<std::string>;

// The tests look entries up in the store directly, so this must be the section the list itself
// writes to.
constexpr const char* SECTION = "Recent File List";

// A run of opens ("+path") and failed opens ("-path"), and the list after it.
struct HistoryCase {
  const char* name;
  Paths steps;
  // Newest first. Its length also decides which stored entries must exist and which must be
  // absent.
  Paths expected;
};

void PrintTo(const HistoryCase& c, std::ostream* out) { *out << c.name; }

class RecentFilesHistory : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(RecentFilesHistory, KeepsTheNewestFirstAndSavesEachChange) {
  MemoryProfileStore store;
  RecentFiles recent(store);
  recent.load();
  for (const std::string& step : GetParam().steps) {
    // The first character picks the operation and the rest is the path, so a step of "+" alone
    // adds an empty path.
    if (step[0] == '+')
      recent.add(step.substr(1));
    else
      recent.remove(step.substr(1));
  }
  EXPECT_EQ(recent.paths(), GetParam().expected);

  // The profile holds exactly the list, File1 first.
  for (int index = 0; index < RecentFiles::MAX_FILES; ++index) {
    const std::string entry = "File" + std::to_string(index + 1);
    const MemoryProfileStore::Entry* stored = store.find(SECTION, entry);
    // With two paths expected, File1 and File2 must hold them and the later entries must be gone,
    // not just empty.
    if (std::size_t(index) < GetParam().expected.size()) {
      // Stops here on a missing entry, because the next line dereferences it.
      ASSERT_NE(stored, nullptr) << entry;
      EXPECT_EQ(stored->text, GetParam().expected[std::size_t(index)]) << entry;
    } else {
      EXPECT_EQ(stored, nullptr) << entry;
    }
  }
  // A second list on the same store acts as the next start of the program: it has nothing but the
  // saved entries to go by.
  RecentFiles restarted(store);
  restarted.load();
  EXPECT_EQ(restarted.paths(), GetParam().expected);
}

// Six opens leave 6, 5, 4, 3, as each open past the fourth pushes out the oldest. Opening 2 again
// in the full list 4, 3, 2, 1 gives 2, 4, 3, 1 and loses nothing, since the path is moved rather
// than added.
INSTANTIATE_TEST_SUITE_P(
    RecentFiles, RecentFilesHistory,
    ::testing::Values(
        HistoryCase{"NewestFirst", {"+/g/a.pgn", "+/g/b.pgn", "+/g/c.pgn"}, {"/g/c.pgn", "/g/b.pgn", "/g/a.pgn"}},
        HistoryCase{"OpenedAgainMovesToTheFront",
                    {"+/g/a.pgn", "+/g/b.pgn", "+/g/c.pgn", "+/g/a.pgn"},
                    {"/g/a.pgn", "/g/c.pgn", "/g/b.pgn"}},
        HistoryCase{"NewestAgainChangesNothing", {"+/g/a.pgn", "+/g/b.pgn", "+/g/b.pgn"}, {"/g/b.pgn", "/g/a.pgn"}},
        HistoryCase{"TheOldestFallsOffAfterFour",
                    {"+/g/1.pgn", "+/g/2.pgn", "+/g/3.pgn", "+/g/4.pgn", "+/g/5.pgn", "+/g/6.pgn"},
                    {"/g/6.pgn", "/g/5.pgn", "/g/4.pgn", "/g/3.pgn"}},
        HistoryCase{"AFullListReorders",
                    {"+/g/1.pgn", "+/g/2.pgn", "+/g/3.pgn", "+/g/4.pgn", "+/g/2.pgn"},
                    {"/g/2.pgn", "/g/4.pgn", "/g/3.pgn", "/g/1.pgn"}},
        HistoryCase{"RemoveClosesTheGapAndClearsTheLastEntry",
                    {"+/g/1.pgn", "+/g/2.pgn", "+/g/3.pgn", "-/g/2.pgn"},
                    {"/g/3.pgn", "/g/1.pgn"}},
        HistoryCase{"RemovingAnUnlistedFileChangesNothing", {"+/g/1.pgn", "-/g/9.pgn"}, {"/g/1.pgn"}},
        HistoryCase{"RemoveEverything", {"+/g/1.pgn", "-/g/1.pgn"}, {}},
        HistoryCase{
            "PathsDifferingInCaseAreDifferentFiles", {"+/g/Game.pgn", "+/g/game.pgn"}, {"/g/game.pgn", "/g/Game.pgn"}},
        HistoryCase{"AnEmptyPathIsNotListed", {"+/g/1.pgn", "+"}, {"/g/1.pgn"}}),
    [](const ::testing::TestParamInfo<HistoryCase>& info) { return std::string(info.param.name); });

TEST(RecentFiles, LoadSkipsMissingEmptyAndRepeatedEntries) {
  MemoryProfileStore store;
  store.writeString(SECTION, "File1", "/g/a.pgn");
  // File2 is empty and File3 was never written; loading must carry on past both to reach File4.
  // File5 lies beyond the four entries the list holds and is left out.
  store.writeString(SECTION, "File2", "");
  store.writeString(SECTION, "File4", "/g/d.pgn");
  store.writeString(SECTION, "File5", "/g/beyond.pgn");
  RecentFiles recent(store);
  recent.load();
  EXPECT_EQ(recent.paths(), (Paths{"/g/a.pgn", "/g/d.pgn"}));

  // File2 now repeats File4, and the path is listed once. Loading the same object again also shows
  // that the old list is replaced, not extended.
  store.writeString(SECTION, "File2", "/g/d.pgn");
  recent.load();
  EXPECT_EQ(recent.paths(), (Paths{"/g/a.pgn", "/g/d.pgn"}));

  // The next change writes the list back without its gaps.
  recent.add("/g/e.pgn");
  // The list is now e, a, d. It fills File1 to File3, and File4, which held d before, has to be
  // removed or d would be stored twice.
  EXPECT_EQ(store.readString(SECTION, "File1", ""), "/g/e.pgn");
  EXPECT_EQ(store.readString(SECTION, "File3", ""), "/g/d.pgn");
  EXPECT_EQ(store.find(SECTION, "File4"), nullptr);
}

struct MenuTextCase {
  // Counts from 0, while the number in the text counts from 1.
  int index;
  const char* path;
  const char* text;
};

TEST(RecentFiles, MenuTextNumbersTheFileName) {
  const MenuTextCase cases[] = {
      {0, "/home/u/games/first.pgn", "&1 first.pgn"},
      {3, "/home/u/my games/a b.epd", "&4 a b.epd"},
      {1, "relative.pgn", "&2 relative.pgn"},
      // A lone "&" would become a mnemonic and vanish from the text.
      {2, "/home/u/R&D/Q&A.pgn", "&3 Q&&A.pgn"},
  };
  for (const MenuTextCase& c : cases) {
    SCOPED_TRACE(c.path);
    // Alone in a list of its own number, beside files of other names.
    Paths paths(std::size_t(c.index) + 1, "/other/else.pgn");
    // For index 3 the list is three fillers and then this path. The fillers share a name with each
    // other but not with it, so its text needs no folder.
    paths[std::size_t(c.index)] = c.path;
    EXPECT_EQ(recentFileMenuText(c.index, paths), QString::fromUtf8(c.text));
  }
}

// A list, and the menu texts of its entries.
struct SameNameCase {
  const char* name;
  Paths paths;
  // Runs parallel to paths: the text at a position belongs to the path at the same position.
  std::vector<const char*> texts;
};

void PrintTo(const SameNameCase& c, std::ostream* out) { *out << c.name; }

class RecentFilesSameName : public ::testing::TestWithParam<SameNameCase> {};

TEST_P(RecentFilesSameName, FoldersTellTheEntriesApart) {
  const SameNameCase& c = GetParam();
  ASSERT_EQ(c.paths.size(), c.texts.size());
  for (std::size_t i = 0; i < c.paths.size(); ++i) {
    SCOPED_TRACE(c.paths[i]);
    EXPECT_EQ(recentFileMenuText(int(i), c.paths), QString::fromUtf8(c.texts[i]));
    QAction action;
    // A tip set beforehand shows below that the path replaces it.
    action.setStatusTip(QStringLiteral("Open this document"));
    setRecentFileAction(action, int(i), c.paths);
    const QString fullPath = QString::fromStdString(c.paths[i]);
    // The text is shortened and has its ampersands doubled, so the full path is carried in the
    // data and the tips.
    EXPECT_EQ(action.text(), QString::fromUtf8(c.texts[i]));
    EXPECT_EQ(action.data().toString(), fullPath);
    EXPECT_EQ(action.toolTip(), fullPath);
    EXPECT_EQ(action.statusTip(), fullPath);
  }
}

// For /a/games/wm.pgn and /b/games/wm.pgn the name and the parent folder are alike, so both go up
// to a/games and b/games. In the longer list /c/old/wm.pgn already differs at its parent and stops
// at old/wm.pgn. The relative games/wm.pgn has no folder left to add, so the other path goes one
// further, to u/games/wm.pgn.
INSTANTIATE_TEST_SUITE_P(
    RecentFiles, RecentFilesSameName,
    ::testing::Values(
        SameNameCase{"DifferentNamesShowNames", {"/g/a.pgn", "/h/b.pgn"}, {"&1 a.pgn", "&2 b.pgn"}},
        SameNameCase{"ParentFoldersDiffer",
                     {"/home/u/games/wm.pgn", "/home/u/old/wm.pgn", "/home/u/games/other.pgn"},
                     {"&1 games/wm.pgn", "&2 old/wm.pgn", "&3 other.pgn"}},
        SameNameCase{"ParentsAlikeGoUpUntilTheyDiffer",
                     {"/a/games/wm.pgn", "/b/games/wm.pgn"},
                     {"&1 a/games/wm.pgn", "&2 b/games/wm.pgn"}},
        SameNameCase{"EachShowsWhatItsNeighboursNeed",
                     {"/a/games/wm.pgn", "/b/games/wm.pgn", "/c/old/wm.pgn", "/c/new.pgn"},
                     {"&1 a/games/wm.pgn", "&2 b/games/wm.pgn", "&3 old/wm.pgn", "&4 new.pgn"}},
        SameNameCase{
            "NamesDifferingInCaseAreDifferent", {"/g/Game.pgn", "/h/game.pgn"}, {"&1 Game.pgn", "&2 game.pgn"}},
        SameNameCase{"AFileInTheRootFolder", {"/wm.pgn", "/games/wm.pgn"}, {"&1 /wm.pgn", "&2 games/wm.pgn"}},
        SameNameCase{"ARelativePathThatIsAnothersTail",
                     {"games/wm.pgn", "/home/u/games/wm.pgn"},
                     {"&1 games/wm.pgn", "&2 u/games/wm.pgn"}},
        SameNameCase{"AmpersandsInShownFolders", {"/R&D/x.pgn", "/Q&A/x.pgn"}, {"&1 R&&D/x.pgn", "&2 Q&&A/x.pgn"}}),
    [](const ::testing::TestParamInfo<SameNameCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarn
