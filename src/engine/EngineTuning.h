#pragma once

// The engine's tuning switches, as the profile stores them under "Advanced".
// The profile loader fills one of these; the search copies it when a search
// is set up, and the move ordering reads killerSlots and useHistory.

namespace tarn {

struct EngineTuning {
  int nullDepth = 2;               // "NullDepth": null-move reduction in plies; 0 turns the null move off
  int killerSlots = 2;             // "Killers": killer slots used per ply (0, 1, or 2 and more)
  bool checkExtensions = true;     // "CheckExtensions"
  bool pawnPushExtensions = true;  // "PawnPushExtensions"
  bool forcedExtensions = true;    // "ForcedExtensions": a single reply to check
  bool recaptureExtensions = true; // "RecaptureExtensions"
  bool useHistory = true;          // "History": keep and use the history counters
};

} // namespace tarn
