// tarn-write-icons FOLDER: the program's icon as PNG files in the desktop's
// icon theme layout, FOLDER/<size>x<size>/apps/tarn.png, for the install.
// Runs at build time on Qt's offscreen platform (the icon's knight is a font
// glyph, so it needs a GUI application but no display).

#include "ui/ProgramIcon.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

namespace {

constexpr int ICON_THEME_SIZES[] = {16, 32, 48, 64, 128, 256};

} // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: tarn-write-icons FOLDER\n");
    return 2;
  }
  const QDir root(QString::fromLocal8Bit(argv[1]));
  for (const int size : ICON_THEME_SIZES) {
    const QString folder = QString("%1x%1/apps").arg(size);
    const QString path = root.filePath(folder + "/tarn.png");
    if (!root.mkpath(folder) || !tarn::programIconImage(size).save(path, "PNG")) {
      std::fprintf(stderr, "tarn-write-icons: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
