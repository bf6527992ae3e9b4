// tarn: the chess program's window. A file named on the command line
// (tarn game.pgn) is opened as File > Open would open it.

#include "app/StartUp.h"
#include "platform/FilePaths.h"
#include "ui/MainFrame.h"
#include "ui/QSettingsProfileStore.h"
#include "ui/QtMessageSink.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

int main(int argc, char** argv) {
  using namespace tarn;
  QApplication application(argc, argv);
  QApplication::setOrganizationName(PROFILE_ORGANISATION);
  QApplication::setApplicationName(PROFILE_APPLICATION);

  QSettingsProfileStore profile;
  StartUpOptions options;
  const ProgramFolders folders = programFolders();
  options.folder = folders.files;
  options.bookFolder = folders.book;
  options.profile = &profile;
  // Before the window exists, problems of start-up (a log or book file that
  // cannot be opened) are shown in a box of their own.
  options.showMessage = [](const std::string& text) {
    QMessageBox::warning(nullptr, WINDOW_TITLE, QString::fromStdString(text));
  };
  std::unique_ptr<ProgramState> state = startUp(options);

  int status = 0;
  {
    MainFrame frame(*state);
    QtMessageSink messages(&frame, &frame.poster());
    SetMessageSink(&messages);
    frame.show();
    // A game a crash left behind is offered first; a file named on the command line then replaces it.
    QTimer::singleShot(0, &frame, [&frame] { frame.offerRecovery(); });
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) {
      const QString path = arguments.at(1);
      QTimer::singleShot(0, &frame, [&frame, path] { frame.openFile(path); });
    }
    status = QApplication::exec();
    SetMessageSink(nullptr);
  }
  shutDown(std::move(state));
  profile.sync();
  return status;
}
