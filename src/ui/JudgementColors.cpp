#include "ui/JudgementColors.h"

namespace tarn {

QColor JudgementColor(MoveJudgement judgement) {
  switch (judgement) {
  case MoveJudgement::Inaccuracy: return QColor(0xb0, 0x84, 0x00); // amber, darkened so it reads on white
  case MoveJudgement::Mistake: return QColor(0xdc, 0x64, 0x00);    // orange
  case MoveJudgement::Blunder: return QColor(0xcc, 0x1e, 0x1e);    // red
  case MoveJudgement::None: break;
  }
  return {};
}

} // namespace tarn
