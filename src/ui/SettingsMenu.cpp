/*
 * Runs the settings dialogs modally and copies their results into the program state only when they
 * are accepted. A HeldTasks object built on the poster spans each run. The visual and engine
 * settings change the state alone, while the engine list is also saved to the profile.
 */
#include "ui/SettingsMenu.h"

#include "app/StartUp.h"
#include "ui/BoardDrawer.h"
#include "ui/EngineSettingsDialog.h"
#include "ui/EnginesDialog.h"
#include "ui/QtTaskPoster.h"

namespace tarn {

// Any value other than DESKTOP_PANEL_FONT selects the blackletter face.
void applyPanelFont(const ProfilePreferences& preferences) {
  BoardDrawer::setPanelFace(preferences.panelFont == ProfilePreferences::DESKTOP_PANEL_FONT
                                ? BoardDrawer::PanelFace::Desktop
                                : BoardDrawer::PanelFace::Blackletter);
}

bool editVisualSettings(ProgramState& state, QWidget* parent, QtTaskPoster& poster,
                        const VisualSettingsDialog::ColorChooser& chooseColor) {
  // Declared before the dialog, so it is destroyed after it on both return paths.
  HeldTasks held(poster);
  VisualSettingsDialog dialog(state.settings, parent, chooseColor);
  dialog.setPanelFont(state.preferences.panelFont);
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.apply(state.settings);
  state.preferences.panelFont = dialog.panelFont();
  // Must follow the assignment above, since it reads the preference just stored.
  applyPanelFont(state.preferences);
  return true;
}

bool editEngineSettings(ProgramState& state, QWidget* parent, QtTaskPoster& poster) {
  HeldTasks held(poster);
  EngineSettingsDialog dialog(state.settings, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.apply(state.settings);
  return true;
}

bool editEngineList(ProgramState& state, QWidget* parent, QtTaskPoster& poster) {
  HeldTasks held(poster);
  EnginesDialog dialog(state.engines, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  state.engines = dialog.engines();
  state.engines.save(*state.profile);
  return true;
}

} // namespace tarn
