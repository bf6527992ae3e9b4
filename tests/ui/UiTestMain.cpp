#include "board/Tables.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The window's tests run without a display, on Qt's offscreen platform, with
// one QApplication for the whole program. The profile goes to a folder of
// its own, so a test never reads or writes the person's real preferences.
int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir profileFolder;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, profileFolder.path());
  QApplication application(argc, argv);
  tarn::BuildSquareTables();
  tarn::BuildAttackTables();
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  tarn::FreeTables();
  return result;
}
