#pragma once

// The twelve piece figures, drawn from the chess glyphs of DejaVu Sans as
// one-bit masks, so they stay crisp at every square size. A white piece is a
// white body with a black outline; a black piece is black with the font's
// white inner details. Images are built on first use per size and cached;
// both functions may be called from any thread (QImage only, no pixmaps).

#include <QImage>

namespace tarn {

// The figure of a piece code for a square of `size` pixels: ARGB, transparent
// outside the figure, so drawing it changes only the figure's pixels. A null
// image for a code with no figure (type 0 or 7) or a size below 1.
QImage pieceImage(int code, int size);
// The figure's pixels at that size: Format_MonoLSB, index 1 inside, 0 outside.
// A null image where pieceImage gives one.
QImage pieceMask(int code, int size);

} // namespace tarn
