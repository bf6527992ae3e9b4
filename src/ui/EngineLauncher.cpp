/*
 * Turns an engine's name into a process object plus the options stored for it, by way of the
 * engine list.
 */
#include "ui/EngineLauncher.h"

#include "ui/EngineProcess.h"

#include <algorithm>

namespace tarn {

EngineLaunch LaunchListedEngine(const EngineList& engines, const std::string& name,
                                UciEngineClient::Callbacks callbacks,
                                std::function<void(const std::string&)> errorLine) {
  const auto entry = std::find_if(engines.engines.begin(), engines.engines.end(),
                                  [&](const EngineEntry& engine) { return engine.name == name; });
  // An unknown name gives an empty result and leaves the callbacks unused; among entries of the
  // same name the first wins.
  if (entry == engines.engines.end()) return {};
  auto process =
      std::make_unique<EngineProcess>(QString::fromStdString(entry->path), QStringList(), name, std::move(callbacks));
  if (errorLine) process->setErrorSink(std::move(errorLine));
  return {std::move(process), entry->options};
}

EngineLauncher listedEngineLauncher(const EngineList& engines) {
  // Holds the list by reference and searches it at each call, so the list must outlive the
  // launcher.
  return [&engines](const std::string& name, UciEngineClient::Callbacks callbacks,
                    std::function<void(const std::string&)> errorLine) {
    return LaunchListedEngine(engines, name, std::move(callbacks), std::move(errorLine));
  };
}

} // namespace tarn
