#pragma once

// The buttons under the move list that step through the game as the keys
// Home, Left, Right and End do: to the start, one move back, one move
// forward, to the end. A button that can do nothing where the game stands is
// disabled. GUI thread only.

#include <QWidget>

#include <array>
#include <functional>

class QToolButton;

namespace tarn {

enum class NavigationStep { First, Previous, Next, Last };

class NavigationButtons final : public QWidget {
  Q_OBJECT
public:
  explicit NavigationButtons(QWidget* parent = nullptr);

  // Called with the step of the button pressed.
  void setStepChosen(std::function<void(NavigationStep step)> chosen);
  // Enables the buttons for a game with `movesInRecord` moves, `movesOnBoard` of them played.
  void showPlace(int movesOnBoard, int movesInRecord);
  QToolButton& button(NavigationStep step) const { return *buttons_[std::size_t(step)]; }

private:
  std::array<QToolButton*, 4> buttons_{}; // in the order of NavigationStep, owned by the widget
  std::function<void(NavigationStep)> chosen_;
};

} // namespace tarn
