// Every control a person can reach with the keyboard, in every dialog of the
// window, has a name a screen reader can say.

#include "game/GameIndexer.h"
#include "settings/IniSettings.h"
#include "ui/AboutDialog.h"
#include "ui/EngineSettingsDialog.h"
#include "ui/GameBrowserDialog.h"
#include "ui/PromotionDialog.h"
#include "ui/SelectPlayersDialog.h"
#include "ui/ShortcutsDialog.h"
#include "ui/VisualSettingsDialog.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tarn {
namespace {

// The keyboard-reachable controls of a shown dialog that have no accessible name.
QStringList unnamedControls(QDialog& dialog) {
  QStringList unnamed;
  for (QWidget* widget : dialog.findChildren<QWidget*>()) {
    if (!widget->isVisible() || widget->focusPolicy() == Qt::NoFocus || !widget->isEnabled()) continue;
    // The parts inside a composite control (a table's viewport, a spin box's
    // line edit) are read through the control itself.
    if (widget->parentWidget() && widget->parentWidget() != &dialog &&
        widget->parentWidget()->focusPolicy() != Qt::NoFocus && !qobject_cast<QDialog*>(widget->parentWidget()))
      continue;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
      unnamed << QString::fromLatin1(widget->metaObject()->className()) + " " + widget->objectName();
  }
  return unnamed;
}

TEST(DialogAccessibility, EveryControlHasAName) {
  IniSettings settings;
  const struct {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
  } dialogs[] = {
      {"About", [] { return std::make_unique<AboutDialog>(); }},
      {"Chess engine", [&] { return std::make_unique<EngineSettingsDialog>(settings); }},
      {"Promotion", [] { return std::make_unique<PromotionDialog>(WHITE); }},
      {"Select game",
       [] {
         return std::make_unique<GameBrowserDialog>(std::make_shared<GameIndex>(
             IndexGames("[Event \"E\"]\n[White \"A\"]\n1. e4 *\n[Event \"F\"]\n[White \"C\"]\n1. d4 *\n")));
       }},
      {"Select players", [&] { return std::make_unique<SelectPlayersDialog>(settings.players); }},
      {"Keyboard shortcuts", [] { return std::make_unique<ShortcutsDialog>(); }},
      {"Visual preferences", [&] { return std::make_unique<VisualSettingsDialog>(settings); }},
  };
  for (const auto& entry : dialogs) {
    SCOPED_TRACE(entry.name);
    std::unique_ptr<QDialog> dialog = entry.make();
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    const QStringList unnamed = unnamedControls(*dialog);
    EXPECT_TRUE(unnamed.isEmpty()) << entry.name << ": " << unnamed.join(", ").toStdString();
    EXPECT_FALSE(dialog->windowTitle().isEmpty());
  }
}

} // namespace
} // namespace tarn
