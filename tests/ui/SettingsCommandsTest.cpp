#include "ui/MainFrame.h"

#include "app/StartUp.h"
#include "board/Tables.h"
#include "ui/BoardDrawer.h"
#include "ui/BoardView.h"
#include "ui/DialogTestSupport.h"
#include "ui/SquareColors.h"
#include "ui/WindowTestFixture.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tarn {
namespace {

// The Settings and Play menus' dialogs as the window runs them.
class SettingsCommandsTest : public test::WindowTest {
protected:
  template <typename Widget> static Widget* child(QDialog& dialog, const QString& text) {
    return test::childWithText<Widget>(dialog, text);
  }
  // Clicks the dialog's OK button, so that its checks run as for a person.
  static void pressOk(QDialog& dialog) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
      if (button->text().remove('&').compare("OK", Qt::CaseInsensitive) == 0) return button->click();
    ADD_FAILURE() << "no OK button in " << dialog.windowTitle().toStdString();
    dialog.reject();
  }
  QColor pixelOf(int square) {
    const QImage image = frame().view().grab().toImage();
    const QRect rect = frame().view().mainDrawer().squareRect(square);
    return image.pixelColor(rect.left() + 3, rect.top() + 3);
  }
  // Whether anything is drawn in the column right of the main board, beside its rows.
  bool coordinatesShown() {
    const QImage image = frame().view().grab().toImage();
    const BoardDrawer& board = frame().view().mainDrawer();
    const QColor background = image.pixelColor(board.squareRect(0, 8).right() - 1, board.squareRect(0, 8).top());
    for (int y = board.squareRect(0, 8).top(); y < board.squareRect(7, 8).bottom(); ++y)
      for (int x = board.squareRect(0, 8).left() + 1; x < board.squareRect(0, 8).left() + board.avgCharWidth() * 2; ++x)
        if (image.pixelColor(x, y) != background) return true;
    return false;
  }
};

// Alt+V opens Visual preferences (the View menu has no mnemonic to take it), Alt+E and Ctrl+P theirs.
TEST_F(SettingsCommandsTest, ShortcutsOpenTheirDialogs) {
  frame().show();
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifier modifier;
    const char* title;
  };
  const Case cases[] = {{Qt::Key_V, Qt::AltModifier, "Visual preferences"},
                        {Qt::Key_E, Qt::AltModifier, "Chess engine settings"},
                        {Qt::Key_P, Qt::ControlModifier, "Select players"}};
  for (const Case& c : cases) {
    // Shortcuts go to the active window; a closed dialog need not give the activation back here.
    frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame()));
    QString opened;
    answers.then([&opened](QDialog& dialog) {
      opened = dialog.windowTitle();
      dialog.reject();
    });
    QTest::keyClick(frame().windowHandle(), c.key, c.modifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 3000)) << c.title;
    EXPECT_EQ(opened, c.title);
    answers.clear();
  }
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr); // no menu opened instead
}

TEST_F(SettingsCommandsTest, VisualOkRepaintsAtOnceAndCancelChangesNothing) {
  ASSERT_TRUE(coordinatesShown());
  frame().chooseColor = [](QColor, QWidget*) { return std::optional<QColor>(QColor(200, 30, 40)); };
  const IniSettings before = state->settings;

  // Cancel after a colour choice: nothing changes.
  answers.then([](QDialog& dialog) {
    child<QPushButton>(dialog, "Choose...")->click();
    dialog.reject();
  });
  frame().run(Command::VisualSettings);
  EXPECT_EQ(state->settings.whiteSquareColor, before.whiteSquareColor);
  EXPECT_EQ(pixelOf(A8), colorFromSetting(before.whiteSquareColor));

  answers.then([](QDialog& dialog) {
    child<QPushButton>(dialog, "Choose...")->click(); // the light squares' colour
    child<QCheckBox>(dialog, "Board coordinates")->setChecked(false);
    pressOk(dialog);
  });
  frame().run(Command::VisualSettings);
  EXPECT_EQ(state->settings.whiteSquareColor, settingFromColor(QColor(200, 30, 40)));
  EXPECT_EQ(state->settings.boardcoords, 0);
  EXPECT_EQ(pixelOf(A8), QColor(200, 30, 40));
  EXPECT_EQ(pixelOf(B8), colorFromSetting(before.blackSquareColor));
  EXPECT_FALSE(coordinatesShown());
  EXPECT_TRUE(answers.unexpected.empty());
}

// The table is renewed only when its size changes; a refused size keeps the dialog open.
TEST_F(SettingsCommandsTest, EngineSettingsRenewTheTableOnlyForANewSize) {
  frame().show();
  state->settings.players[BLACK].playsOpeningBook = 0;
  state->settings.players[BLACK].searchMode = PlayerSettings::FIXED_DEPTH;
  state->settings.players[BLACK].plyLimit = 2;
  const BoardDrawer& board = frame().view().mainDrawer();
  QTest::mousePress(&frame().view(), Qt::LeftButton, {}, board.squareRect(E2).center());
  QTest::mouseMove(&frame().view(), board.squareRect(E4).center());
  QTest::mouseRelease(&frame().view(), Qt::LeftButton, {}, board.squareRect(E4).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame().controller().gameLog().count() == 2; }, 10000));
  ASSERT_NE(frame().controller().searcher().table(), nullptr);

  answers.then(pressOk); // the same size
  frame().run(Command::EngineSettings);
  EXPECT_NE(frame().controller().searcher().table(), nullptr);

  std::vector<std::string> refused;
  answers.then([&](QDialog& dialog) {
    // From the dialog's own loop, not the answerer's: the refusal opens a message box of its own.
    QTimer::singleShot(0, &dialog, [&] {
      QLineEdit* size = dialog.findChild<QLineEdit*>();
      ASSERT_NE(size, nullptr);
      size->setText("1000001");
      answers.thenPress(QMessageBox::Ok); // the message about the range
      pressOk(dialog);
      refused.push_back(dialog.isVisible() ? "open" : "closed");
      size->setText("2000");
      pressOk(dialog);
    });
  });
  frame().run(Command::EngineSettings);
  EXPECT_EQ(refused, std::vector<std::string>{"open"});
  EXPECT_EQ(state->settings.hashTableSize, 2000);
  EXPECT_EQ(frame().controller().searcher().table(), nullptr);
  EXPECT_TRUE(answers.unexpected.empty());
}

} // namespace
} // namespace tarn
