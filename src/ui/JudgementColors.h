#pragma once

// The colours of a review's marks (?!, ?, ??), shared by the evaluation graph
// and the move list: dark enough to read as text on white, and far enough
// apart in hue to tell a mistake's dot from a blunder's at a glance.

#include "game/MoveJudgement.h"

#include <QColor>

namespace tarn {

// The colour of a judgement's mark; an invalid colour for None (nothing to mark).
QColor JudgementColor(MoveJudgement judgement);

} // namespace tarn
