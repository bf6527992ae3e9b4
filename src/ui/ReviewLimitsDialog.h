#pragma once

// Analysis > Review game asks how long the engine may look at each position:
// a time and a depth, whichever comes first; either may be turned off, not both.

#include "game/ReviewEngine.h"

#include <QString>

#include <optional>

class QWidget;

namespace tarn {

// The limits chosen, or none when the person cancelled. `engineName` names the engine that will review.
std::optional<ReviewLimits> askReviewLimits(QWidget* parent, const ReviewLimits& initial, const QString& engineName);

} // namespace tarn
