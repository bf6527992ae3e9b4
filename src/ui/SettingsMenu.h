#pragma once

// The dialogs of the Settings menu as the window runs them: each edits the
// program's state when accepted and says so; what else must follow (the
// board drawn again, the caption, the analysis engine) is the caller's.

#include "ui/VisualSettingsDialog.h"

class QWidget;

namespace tarn {

struct ProfilePreferences;
struct ProgramState;
class QtTaskPoster;

// The panel's font as the profile has it, for every board drawn from now on.
void applyPanelFont(const ProfilePreferences& preferences);

// Settings > Visual...: the colours, what the panel shows and its font. True when accepted.
bool editVisualSettings(ProgramState& state, QWidget* parent, QtTaskPoster& poster,
                        const VisualSettingsDialog::ColorChooser& chooseColor);

// Settings > Chess engine...: the engine's settings. True when accepted.
bool editEngineSettings(ProgramState& state, QWidget* parent, QtTaskPoster& poster);

// Settings > Engines...: the outside engines, kept in the profile. True when accepted.
bool editEngineList(ProgramState& state, QWidget* parent, QtTaskPoster& poster);

} // namespace tarn
