#include "ui/PieceImages.h"

#include "board/Types.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <deque>
#include <mutex>
#include <vector>

namespace tarn {

namespace {

// U+2654.. are the outline figures (king, queen, rook, bishop, knight, pawn);
// the filled figures follow six code points later.
constexpr char16_t FIRST_OUTLINE_GLYPH = 0x2654;
constexpr char16_t FIRST_SOLID_GLYPH = 0x265A;
// Glyph order of the font, indexed by piece type.
constexpr int GLYPH_INDEX[8] = {-1, 5, 4, 3, 2, 1, 0, -1};
constexpr int CODES = 16;
// The figures fill this share of the square's height.
constexpr double FIGURE_SHARE = 0.86;
// A glyph pixel belongs to the mask when its coverage reaches half.
constexpr int COVERAGE_THRESHOLD = 128;
// Enough for both boards and a window being resized.
constexpr std::size_t CACHED_SIZES = 6;
constexpr int REFERENCE_PIXELS = 100;

bool hasFigure(int code) { return GLYPH_INDEX[pieceType(code)] >= 0; }

struct Glyphs {
  QPainterPath outline[6];
  QPainterPath solid[6];
  QRectF bounds; // union of all twelve, at REFERENCE_PIXELS
};

const Glyphs& glyphs() {
  static const Glyphs built = [] {
    Glyphs g;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(REFERENCE_PIXELS);
    font.setStyleStrategy(QFont::NoFontMerging);
    for (int k = 0; k < 6; ++k) {
      g.outline[k].addText(0, 0, font, QString(QChar(char16_t(FIRST_OUTLINE_GLYPH + k))));
      g.solid[k].addText(0, 0, font, QString(QChar(char16_t(FIRST_SOLID_GLYPH + k))));
      // Glyph contours overlap and follow the non-zero rule; odd-even would
      // punch holes where two of them cross.
      g.outline[k].setFillRule(Qt::WindingFill);
      g.solid[k].setFillRule(Qt::WindingFill);
      g.bounds |= g.outline[k].boundingRect() | g.solid[k].boundingRect();
    }
    return g;
  }();
  return built;
}

using Mask = std::vector<std::uint8_t>; // size * size, row by row, 1 = set

Mask renderMask(const QPainterPath& path, const QTransform& transform, int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(transform);
    painter.fillPath(path, Qt::black);
  }
  Mask mask(std::size_t(size) * size);
  for (int y = 0; y < size; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < size; ++x) mask[std::size_t(y) * size + x] = qAlpha(line[x]) >= COVERAGE_THRESHOLD;
  }
  return mask;
}

// Everything the border cannot reach without crossing a stroke. Both glyphs
// serve as walls: the thin strokes of the outline alone leak at one bit.
Mask figureArea(const Mask& outline, const Mask& solid, int size) {
  Mask outside(outline.size(), 0);
  std::vector<int> stack;
  auto visit = [&](int x, int y) {
    const std::size_t i = std::size_t(y) * size + x;
    if (outside[i] || outline[i] || solid[i]) return;
    outside[i] = 1;
    stack.push_back(int(i));
  };
  for (int i = 0; i < size; ++i) {
    visit(i, 0);
    visit(i, size - 1);
    visit(0, i);
    visit(size - 1, i);
  }
  while (!stack.empty()) {
    const int i = stack.back();
    stack.pop_back();
    const int x = i % size, y = i / size;
    if (x > 0) visit(x - 1, y);
    if (x + 1 < size) visit(x + 1, y);
    if (y > 0) visit(x, y - 1);
    if (y + 1 < size) visit(x, y + 1);
  }
  Mask area(outside.size());
  for (std::size_t i = 0; i < area.size(); ++i) area[i] = !outside[i];
  return area;
}

struct SizeSet {
  int size = 0;
  std::array<QImage, CODES> images;
  std::array<QImage, CODES> masks;
};

// Same scale for every figure, so a pawn stays smaller than a king; each
// figure is centred on its own width and all share one baseline.
QTransform glyphTransform(int glyph, int size) {
  const Glyphs& g = glyphs();
  const double scale = FIGURE_SHARE * size / std::max(g.bounds.height(), g.bounds.width());
  const QRectF own = g.outline[glyph].boundingRect() | g.solid[glyph].boundingRect();
  QTransform transform;
  transform.translate(size / 2.0, size / 2.0);
  transform.scale(scale, scale);
  transform.translate(-own.center().x(), -g.bounds.center().y());
  return transform;
}

void buildPiece(SizeSet& set, int type) {
  const int size = set.size;
  const int glyph = GLYPH_INDEX[type];
  const QTransform transform = glyphTransform(glyph, size);
  const Mask outline = renderMask(glyphs().outline[glyph], transform, size);
  const Mask solid = renderMask(glyphs().solid[glyph], transform, size);
  const Mask area = figureArea(outline, solid, size);

  QImage mask(size, size, QImage::Format_MonoLSB);
  mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) mask.setPixel(x, y, area[std::size_t(y) * size + x]);
  for (int side = BLACK; side <= WHITE; ++side) {
    // White shows the outline strokes on a white body, Black the filled glyph,
    // whose holes leave the inner details white.
    const Mask& ink = side == WHITE ? outline : solid;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size; ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < size; ++x) {
        const std::size_t i = std::size_t(y) * size + x;
        line[x] = !area[i] ? qRgba(0, 0, 0, 0) : ink[i] ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
      }
    }
    const int code = makePiece(side, type);
    set.images[code] = image;
    set.masks[code] = mask;
  }
}

std::mutex cacheMutex;
std::deque<SizeSet> cache; // most recently built last

const SizeSet& sizeSet(int size) {
  for (const SizeSet& set : cache)
    if (set.size == size) return set;
  SizeSet set;
  set.size = size;
  for (int type = PAWN; type <= KING; ++type) buildPiece(set, type);
  if (cache.size() == CACHED_SIZES) cache.pop_front();
  cache.push_back(std::move(set));
  return cache.back();
}

} // namespace

QImage pieceImage(int code, int size) {
  if (code < 0 || code >= CODES || !hasFigure(code) || size < 1) return {};
  std::lock_guard lock(cacheMutex);
  return sizeSet(size).images[code];
}

QImage pieceMask(int code, int size) {
  if (code < 0 || code >= CODES || !hasFigure(code) || size < 1) return {};
  std::lock_guard lock(cacheMutex);
  return sizeSet(size).masks[code];
}

} // namespace tarn
