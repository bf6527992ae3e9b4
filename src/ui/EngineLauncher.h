#pragma once

// Starts the outside engines of the engine list as child processes of the
// window, for the game and the analysis.

#include "game/OutsideEngine.h"
#include "settings/EngineList.h"

#include <functional>
#include <string>

namespace tarn {

// The engine listed as `name`, made ready to start with its option values
// (none when no engine has that name). A program that has gone is still
// made: starting it reports the fault by the engine's name.
EngineLaunch LaunchListedEngine(const EngineList& engines, const std::string& name,
                                UciEngineClient::Callbacks callbacks,
                                std::function<void(const std::string&)> errorLine);

// Starts the engines of `engines` as the list stands when each starts; the list must outlive the launcher.
EngineLauncher listedEngineLauncher(const EngineList& engines);

} // namespace tarn
