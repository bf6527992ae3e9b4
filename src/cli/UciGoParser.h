#pragma once

// Reading the engine protocol's "go" command.

#include "engine/UciGoParameters.h"

#include <string>

namespace tarn::cli {

// Reads the words after "go" into `parameters`. False, with `error` saying
// why, for an unknown word, a missing or malformed number, or "searchmoves"
// without moves.
bool ParseGoParameters(const std::string& text, GoParameters& parameters, std::string& error);

} // namespace tarn::cli
