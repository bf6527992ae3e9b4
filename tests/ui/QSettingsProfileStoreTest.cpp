/*
 * Checks that settings written through QSettingsProfileStore come back unchanged, both in the same
 * process and after what stands in for a restart. Most tests work on an ini file in a temporary
 * folder of their own, and one uses the default-constructed store to check where the desktop
 * profile lies. Reading is tested at two levels: single entries through the store, and a whole
 * ProfilePreferences loaded from it.
 */
#include "ui/QSettingsProfileStore.h"

#include "platform/ProfileStoreContract.h"
#include "settings/ProfilePreferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tarn {
namespace {

// Each test gets a new fixture and so an empty folder, which QTemporaryDir deletes with its
// contents when the fixture goes.
class QSettingsProfileStoreTest : public ::testing::Test {
protected:
  QString path(const QString& name) const { return folder_.filePath(name); }

  // The file as a new process would see it. QSettings keeps what one process
  // wrote, typed, for every later QSettings on the same file, so the copy
  // under another name is what gets read from its text.
  std::unique_ptr<QSettingsProfileStore> reopenCopy(QSettingsProfileStore& store) {
    // Writes pending changes to disk first, as the copy is taken from the file and not from the
    // store's memory.
    store.sync();
    // QFile::copy() refuses to overwrite, so each copy needs a new name: copy-1.ini, then
    // copy-2.ini.
    const QString copy = path(QStringLiteral("copy-%1.ini").arg(++copies_));
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
    EXPECT_TRUE(QFile::copy(store.fileName(), copy));
    return std::make_unique<QSettingsProfileStore>(copy);
  }

  // The file is closed, and so flushed, when `file` goes out of scope; a store opened after the
  // call sees the full text.
  void writeText(const QString& name, const QByteArray& text) {
    QFile file(path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }

private:
  QTemporaryDir folder_;
  int copies_ = 0;
};

TEST_F(QSettingsProfileStoreTest, KeepsTheContractInOneProcess) {
  QSettingsProfileStore store(path(QStringLiteral("profile.ini")));
  test::runProfileStoreContract(store);
}

TEST_F(QSettingsProfileStoreTest, KeepsTheContractAfterARestart) {
  QSettingsProfileStore store(path(QStringLiteral("profile.ini")));
  // Owns the latest copy so that the reference the callback returns outlives the call. The next
  // call replaces it, which ends the earlier reference.
  std::unique_ptr<QSettingsProfileStore> reopened;
  test::runProfileStoreContract(store, [&]() -> const ProfileStore& {
    reopened = reopenCopy(store);
    return *reopened;
  });
}

// The desktop's own profile; the test program points it at a folder of its
// own. Other tests share it, so this one leaves nothing behind.
TEST_F(QSettingsProfileStoreTest, TheDesktopProfileIsNamedAfterTheProgram) {
  QSettingsProfileStore store;
  store.writeInt("QSettingsProfileStoreTest", "Probe", 1);
  store.sync();
  const QFileInfo file(store.fileName());
  EXPECT_EQ(file.fileName(), QStringLiteral("Tarn 3.0.conf"));
  EXPECT_EQ(file.dir().dirName(), QStringLiteral("Tarn"));
  EXPECT_TRUE(file.exists());
  // A second store on the same default profile finds the entry, so the location doesn't depend on
  // the first object.
  EXPECT_EQ(QSettingsProfileStore().readInt("QSettingsProfileStoreTest", "Probe", 0), 1);
  store.removeEntry("QSettingsProfileStoreTest", "Probe");
}

// A profile written earlier, as text, the way QSettings lays it out.
TEST_F(QSettingsProfileStoreTest, ReadsNumbersAndSwitchesWrittenAsText) {
  // QSettings escapes a space in group and key names as %20, so "Opening%20Style" is the key
  // "Opening Style".
  writeText(QStringLiteral("earlier.ini"), "[Advanced]\n"
                                           "NullDepth=3\n"
                                           "Killers=1\n"
                                           "HashTableSize=64\n"
                                           "ForcedExtensions=False\n"
                                           "History=True\n"
                                           "[Preferences]\n"
                                           "Opening%20Style=4\n"
                                           "Think%20When%20Idle=False\n"
                                           "[Primary%20Time%20Control]\n"
                                           "Search%20Type=Tournament\n"
                                           "Moves=40\n"
                                           "Minutes=120\n"
                                           "[Colors]\n"
                                           "light=ff00aa\n"
                                           "[Recent%20File%20List]\n"
                                           "File1=\"/home/u/games/Smith, John.pgn\"\n"
                                           "File2=/home/u/games/a, b.pgn\n");
  QSettingsProfileStore store(path(QStringLiteral("earlier.ini")));
  // The default passed, 2, differs from the stored 3, so a missed entry would show.
  EXPECT_EQ(store.readInt("Advanced", "NullDepth", 2), 3);
  EXPECT_EQ(store.readString("Advanced", "HashTableSize", ""), "64");
  // "False" is no number, so readInt() gives back the default, -1. ProfilePreferences::load() does
  // understand the word: forcedExtensions is 0 below.
  EXPECT_EQ(store.readInt("Advanced", "ForcedExtensions", -1), -1);
  EXPECT_EQ(store.readString("Recent File List", "File1", ""), "/home/u/games/Smith, John.pgn");
  // Unquoted, QSettings reads a list; its parts are joined again.
  EXPECT_EQ(store.readString("Recent File List", "File2", ""), "/home/u/games/a, b.pgn");

  const ProfilePreferences loaded = ProfilePreferences::load(store);
  EXPECT_EQ(loaded.nullDepth, 3);
  EXPECT_EQ(loaded.killerSlots, 1);
  EXPECT_EQ(loaded.hashTableSize, 64);
  EXPECT_EQ(loaded.forcedExtensions, 0);
  EXPECT_EQ(loaded.useHistory, 1);
  // The text above has no entry for this one, so it keeps its default.
  EXPECT_EQ(loaded.checkExtensions, 1);
  EXPECT_EQ(loaded.openingStyle, 4);
  EXPECT_EQ(loaded.thinkWhenIdle, 0);
  EXPECT_EQ(loaded.primaryTimeControl.type, TimeControl::TOURNAMENT);
  EXPECT_EQ(loaded.primaryTimeControl.value0, 40);
  EXPECT_EQ(loaded.primaryTimeControl.value1, 120);
  // The colour is stored as hexadecimal digits without a prefix: "ff00aa" gives 0xff00aa.
  EXPECT_EQ(loaded.lightColor, 0xff00aau);
}

TEST_F(QSettingsProfileStoreTest, PreferencesSurviveARestart) {
  ProfilePreferences changed;
  // The order is value0, value1, type, so this is 30 in value1 and the next line is 12 in value0
  // and 5 in value1.
  changed.primaryTimeControl = {0, 30, TimeControl::GAME};
  changed.secondaryTimeControl = {12, 5, TimeControl::INCREMENTAL};
  changed.beepOnError = 0;
  changed.useOpeningBook = 0;
  changed.openingStyle = 3;
  changed.nullDepth = 1;
  changed.killerSlots = 0;
  changed.pawnPushExtensions = 0;
  changed.autoSizeHashTable = 0;
  changed.hashTableSize = 256;
  changed.lightColor = 0xc0e0e0;
  changed.darkColor = 0x204060;

  QSettingsProfileStore store(path(QStringLiteral("profile.ini")));
  changed.save(store);
  // The temporary store that reopenCopy() returns lives until the end of this statement, long
  // enough for load() to read from it.
  const ProfilePreferences loaded = ProfilePreferences::load(*reopenCopy(store));

  EXPECT_EQ(loaded.primaryTimeControl.type, TimeControl::GAME);
  EXPECT_EQ(loaded.primaryTimeControl.value1, 30);
  EXPECT_EQ(loaded.secondaryTimeControl.type, TimeControl::INCREMENTAL);
  EXPECT_EQ(loaded.secondaryTimeControl.value0, 12);
  EXPECT_EQ(loaded.secondaryTimeControl.value1, 5);
  // Not changed above: it shows that a field left at its default survives beside beepOnError,
  // which was switched off.
  EXPECT_EQ(loaded.beepAfterMove, 1);
  EXPECT_EQ(loaded.beepOnError, 0);
  EXPECT_EQ(loaded.useOpeningBook, 0);
  EXPECT_EQ(loaded.openingStyle, 3);
  EXPECT_EQ(loaded.advancedOptions(), changed.advancedOptions());
  // The two colours differ, so saving or loading one in place of the other would fail here.
  EXPECT_EQ(loaded.lightColor, 0xc0e0e0u);
  EXPECT_EQ(loaded.darkColor, 0x204060u);
}

} // namespace
} // namespace tarn
