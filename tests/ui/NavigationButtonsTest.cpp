// The buttons under the move list: they step through the game as Home, Left,
// Right and End do, and those that can do nothing are disabled.

#include "ui/NavigationButtons.h"

#include "ui/MainFrame.h"
#include "ui/WindowTestFixture.h"

#include <QDockWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tarn {
namespace {

constexpr NavigationStep STEPS[] = {NavigationStep::First, NavigationStep::Previous, NavigationStep::Next,
                                    NavigationStep::Last};

class NavigationButtonsTest : public test::WindowTest {
protected:
  QToolButton& button(NavigationStep step) { return frame().navigationButtons().button(step); }
  // Which of |< < > >| are enabled, in that order.
  std::vector<bool> enabled() {
    std::vector<bool> states;
    for (const NavigationStep step : STEPS) states.push_back(button(step).isEnabled());
    return states;
  }
};

TEST_F(NavigationButtonsTest, EachButtonIsNamedWithItsKey) {
  const struct {
    NavigationStep step;
    const char* name;
    const char* key;
  } expected[] = {{NavigationStep::First, "First move", "Home"},
                  {NavigationStep::Previous, "Previous move", "Left"},
                  {NavigationStep::Next, "Next move", "Right"},
                  {NavigationStep::Last, "Last move", "End"}};
  for (const auto& shown : expected) {
    SCOPED_TRACE(shown.name);
    EXPECT_EQ(button(shown.step).accessibleName(), shown.name);
    EXPECT_TRUE(button(shown.step).toolTip().contains(shown.key)) << button(shown.step).toolTip().toStdString();
  }
  // They stand in the move list's dock, and go with it.
  EXPECT_TRUE(frame().moveListDock()->isAncestorOf(&button(NavigationStep::First)));
}

TEST_F(NavigationButtonsTest, ButtonsStepThroughTheGameAndAreDisabledAtTheEnds) {
  frame().show();
  openGame("[Event \"t\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 *\n");
  const std::vector<std::string> moves = record();
  struct Step {
    NavigationStep pressed;
    int movesOnBoard;
    std::vector<bool> enabled; // |< < > >| after the press
  };
  const Step steps[] = {
      {NavigationStep::Previous, 4, {true, true, true, true}},
      {NavigationStep::Previous, 3, {true, true, true, true}}, // a press while the last one still slides counts
      {NavigationStep::First, 0, {false, false, true, true}},
      {NavigationStep::Next, 1, {true, true, true, true}},
      {NavigationStep::Last, 5, {true, true, false, false}},
      {NavigationStep::Previous, 4, {true, true, true, true}},
      {NavigationStep::Next, 5, {true, true, false, false}},
  };
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, false, false})) << "a game opened stands at its end";
  for (const Step& step : steps) {
    button(step.pressed).click();
    EXPECT_EQ(game().gameLog().index(), step.movesOnBoard);
    EXPECT_EQ(enabled(), step.enabled) << "at move " << step.movesOnBoard;
  }
  EXPECT_EQ(record(), moves) << "stepping keeps every move";

  frame().askSaveChanges = [] { return MainFrame::SaveChangesAnswer::Discard; };
  frame().run(Command::NewGame);
  EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false})) << "a new game has nowhere to go";
  EXPECT_TRUE(answers.unexpected.empty());
}

} // namespace
} // namespace tarn
