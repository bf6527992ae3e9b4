#include "ui/MoveListView.h"
#include "game/ReviewAnnotations.h"
#include "ui/JudgementColors.h"

#include "ui/QtTaskPoster.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <cmath>
#include <optional>

namespace tarn {

namespace {

// Wide enough for "188." and two long moves ("exd8=Q+") side by side.
constexpr int PREFERRED_WIDTH = 210;
constexpr int PREFERRED_HEIGHT = 300;
constexpr int ROW_PADDING = 6; // pixels above and below a move's text, together

// Note rows stand apart from the moves: indented, in smaller, greyer text.
constexpr int NOTE_INDENT = 14;
constexpr int NOTE_MARGIN = 2; // pixels around a note's text
constexpr double NOTE_FONT_SCALE = 0.9;
// How far a variation's moves, and further its comments, lean toward the background colour.
constexpr double MOVE_GREYING = 0.25;
constexpr double COMMENT_GREYING = 0.45;

// The item role holding a note row's rich text; its display text is the plain one, for screen readers.
constexpr int NOTE_HTML_ROLE = Qt::UserRole;

QColor blend(const QColor& from, const QColor& to, double amount) {
  auto mix = [amount](int a, int b) { return int(std::lround(a + (b - a) * amount)); };
  return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

QFont noteFont(QFont font) {
  font.setPointSizeF(font.pointSizeF() * NOTE_FONT_SCALE);
  return font;
}

void layOutNoteDocument(QTextDocument& document, const QString& html, const QFont& font, int cellWidth) {
  document.setDocumentMargin(NOTE_MARGIN);
  document.setDefaultFont(noteFont(font));
  document.setHtml(html);
  document.setTextWidth(std::max(1, cellWidth - NOTE_INDENT));
  document.size(); // lays the text out now: hit tests and link rectangles read the lines
}

QPoint noteOrigin(const QRect& cell) { return cell.topLeft() + QPoint(NOTE_INDENT, 0); }

// Paints note rows as rich text; the move cells as any item.
class NoteDelegate final : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QVariant html = index.data(NOTE_HTML_ROLE);
    if (!html.isValid()) return QStyledItemDelegate::paint(painter, option, index);
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : nullptr;
    if (style) style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    QTextDocument document;
    layOutNoteDocument(document, html.toString(), option.font, option.rect.width());
    painter->save();
    painter->translate(noteOrigin(option.rect));
    document.drawContents(painter);
    painter->restore();
  }

  // A note spans the table: it must not widen the number column it starts in.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (index.data(NOTE_HTML_ROLE).isValid()) return {0, 0};
    return QStyledItemDelegate::sizeHint(option, index);
  }
};

QString noteLink(std::size_t part) { return QString::number(part); }

} // namespace

MoveListView::MoveListView(QWidget* parent) : QTableWidget(0, COLUMN_COUNT, parent) {
  setHorizontalHeaderLabels({QString(), tr("White"), tr("Black")});
  verticalHeader()->hide();
  // Rows as tight as a list's: a long game should fit without scrolling for as long as it can.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + ROW_PADDING);
  horizontalHeader()->setSectionResizeMode(NUMBER_COLUMN, QHeaderView::ResizeToContents);
  horizontalHeader()->setSectionResizeMode(WHITE_COLUMN, QHeaderView::Stretch);
  horizontalHeader()->setSectionResizeMode(BLACK_COLUMN, QHeaderView::Stretch);
  horizontalHeader()->setHighlightSections(false);
  setItemDelegate(new NoteDelegate(this));
  setShowGrid(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The current move is marked by its own colours; a selection would only compete with it.
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::NoFocus);
  setWordWrap(false);
  // The pointer turns into a hand over a move.
  viewport()->setMouseTracking(true);
  // A new width rewraps the notes; the sections report it one by one, so the refit waits for the last.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
    if (refitQueued_) return;
    refitQueued_ = true;
    QTimer::singleShot(0, this, [this] {
      refitQueued_ = false;
      fitNoteRows();
    });
  });
}

QSize MoveListView::sizeHint() const { return {PREFERRED_WIDTH, PREFERRED_HEIGHT}; }

void MoveListView::setMoveChosen(std::function<void(const GameNode&)> moveChosen) {
  moveChosen_ = std::move(moveChosen);
}

void MoveListView::setMoveMenu(std::function<void(QMenu&, const GameNode&)> fillMenu) {
  fillMenu_ = std::move(fillMenu);
}

QTableWidgetItem* MoveListView::moveItem(const MoveListCell& cell) const {
  auto* item = new QTableWidgetItem(QString::fromStdString(cell.text));
  switch (cell.state) {
  case MoveListCell::CURRENT: {
    QFont bold = font();
    bold.setBold(true);
    item->setFont(bold);
    item->setBackground(palette().color(QPalette::Active, QPalette::Highlight));
    item->setForeground(palette().color(QPalette::Active, QPalette::HighlightedText));
    break;
  }
  case MoveListCell::TAKEN_BACK: item->setForeground(palette().color(QPalette::Disabled, QPalette::Text)); break;
  // A move of the game that the line leaves for a variation is no less a move of the game.
  case MoveListCell::OFF_LINE:
  case MoveListCell::PLAYED:
  case MoveListCell::EMPTY_CELL: break;
  }
  // An inaccuracy, a mistake or a blunder shows in its mark's colour, in bold, wherever the board is.
  const MoveJudgement judged = cell.node ? JudgementOfMark(cell.node->moveMark()) : MoveJudgement::None;
  if (judged != MoveJudgement::None && cell.state != MoveListCell::CURRENT) {
    QFont bold = font();
    bold.setBold(true);
    item->setFont(bold);
    item->setForeground(JudgementColor(judged));
  }
  return item;
}

QString MoveListView::noteHtml(const MoveListRow& row) const {
  const QColor text = palette().color(QPalette::Active, QPalette::Text);
  const QColor base = palette().color(QPalette::Active, QPalette::Base);
  const QColor variation = blend(text, base, MOVE_GREYING);
  const QColor comment = blend(text, base, COMMENT_GREYING);
  auto style = [](const QColor& color) { return QString("color:%1;").arg(color.name()); };
  QString html = QString("<span style=\"%1\">").arg(style(variation));
  bool afterOpening = true;
  for (std::size_t i = 0; i < row.note.size(); ++i) {
    const MoveListNotePart& part = row.note[i];
    if (!afterOpening && part.kind != MoveListNotePart::CLOSE_VARIATION) html += ' ';
    afterOpening = part.kind == MoveListNotePart::OPEN_VARIATION;
    QString shown = QString::fromStdString(part.text).toHtmlEscaped();
    if (part.kind == MoveListNotePart::COMMENT) {
      html += QString("<i style=\"%1\">%2</i>").arg(style(comment), shown);
      continue;
    }
    if (part.kind != MoveListNotePart::MOVE) {
      html += shown;
      continue;
    }
    // A move's number stays with its move when the note wraps.
    shown.replace(' ', "&nbsp;");
    QString moveStyle;
    switch (part.state) {
    case MoveListCell::CURRENT:
      moveStyle = style(palette().color(QPalette::Active, QPalette::HighlightedText)) +
                  QString("background-color:%1;font-weight:bold;")
                      .arg(palette().color(QPalette::Active, QPalette::Highlight).name());
      break;
    case MoveListCell::PLAYED: moveStyle = style(text); break;
    case MoveListCell::TAKEN_BACK: moveStyle = style(palette().color(QPalette::Disabled, QPalette::Text)); break;
    case MoveListCell::OFF_LINE:
    case MoveListCell::EMPTY_CELL: moveStyle = style(variation); break;
    }
    html += QString("<a href=\"%1\" style=\"text-decoration:none;%2\">%3</a>").arg(noteLink(i), moveStyle, shown);
  }
  return html + "</span>";
}

QTableWidgetItem* MoveListView::noteItem(const MoveListRow& row) const {
  auto* item = new QTableWidgetItem(QString::fromStdString(noteText(row)));
  item->setData(NOTE_HTML_ROLE, noteHtml(row));
  return item;
}

void MoveListView::showGame(const GameLog& log) {
  rows_ = moveListRows(log);
  pressed_ = nullptr;
  clearSpans();
  clearContents();
  setRowCount(int(rows_.size()));
  QTableWidgetItem* current = nullptr;
  for (int row = 0; row < int(rows_.size()); ++row) {
    const MoveListRow& shown = rows_[std::size_t(row)];
    if (shown.kind == MoveListRow::NOTE) {
      setItem(row, NUMBER_COLUMN, noteItem(shown));
      setSpan(row, NUMBER_COLUMN, 1, COLUMN_COUNT);
      for (const MoveListNotePart& part : shown.note)
        if (part.state == MoveListCell::CURRENT) current = item(row, NUMBER_COLUMN);
      continue;
    }
    // "1." for a row that starts with White's move, "1..." for one that starts with Black's.
    const bool blackFirst = shown.white.state == MoveListCell::EMPTY_CELL;
    auto* number = new QTableWidgetItem(QString::number(shown.number) + (blackFirst ? "..." : "."));
    number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    number->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    setItem(row, NUMBER_COLUMN, number);
    setItem(row, WHITE_COLUMN, moveItem(shown.white));
    setItem(row, BLACK_COLUMN, moveItem(shown.black));
    if (shown.white.state == MoveListCell::CURRENT) current = item(row, WHITE_COLUMN);
    if (shown.black.state == MoveListCell::CURRENT) current = item(row, BLACK_COLUMN);
  }
  fitNoteRows();
  // The scroll bars learn the new rows' height only at the next layout; scrolling before it
  // stops at the old range (none, after a short game), far above the current move.
  updateGeometries();
  if (current)
    scrollToItem(current);
  else
    scrollToTop();
}

void MoveListView::layOutNote(QTextDocument& document, int row) const {
  const QTableWidgetItem* note = item(row, NUMBER_COLUMN);
  layOutNoteDocument(document, note->data(NOTE_HTML_ROLE).toString(), font(), horizontalHeader()->length());
}

void MoveListView::fitNoteRows() {
  for (int row = 0; row < int(rows_.size()) && row < rowCount(); ++row) {
    if (rows_[std::size_t(row)].kind != MoveListRow::NOTE) continue;
    QTextDocument document;
    layOutNote(document, row);
    setRowHeight(row, int(std::ceil(document.size().height())));
  }
}

const GameNode* MoveListView::moveAt(QPoint point) const {
  const QModelIndex index = indexAt(point);
  if (!index.isValid() || index.row() >= int(rows_.size())) return nullptr;
  const MoveListRow& row = rows_[std::size_t(index.row())];
  if (row.kind == MoveListRow::MOVES) {
    if (index.column() == WHITE_COLUMN) return row.white.node;
    if (index.column() == BLACK_COLUMN) return row.black.node;
    return nullptr;
  }
  QTextDocument document;
  layOutNote(document, index.row());
  const QPoint inNote = point - noteOrigin(visualRect(index));
  bool isNumber = false;
  const std::size_t part = document.documentLayout()->anchorAt(inNote).toULongLong(&isNumber);
  return isNumber && part < row.note.size() ? row.note[part].node : nullptr;
}

QRect MoveListView::moveRect(const GameNode& node) const {
  for (int row = 0; row < int(rows_.size()); ++row) {
    const MoveListRow& shown = rows_[std::size_t(row)];
    if (shown.white.node == &node) return visualItemRect(item(row, WHITE_COLUMN));
    if (shown.black.node == &node) return visualItemRect(item(row, BLACK_COLUMN));
    for (std::size_t part = 0; part < shown.note.size(); ++part) {
      if (shown.note[part].node != &node) continue;
      QTextDocument document;
      layOutNote(document, row);
      const QPoint origin = noteOrigin(visualRect(model()->index(row, NUMBER_COLUMN)));
      // The move's link is one fragment: its number and notation never wrap apart.
      for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
          const QTextFragment fragment = it.fragment();
          if (fragment.charFormat().anchorHref() != noteLink(part)) continue;
          const QTextLayout* layout = block.layout();
          const int start = fragment.position() - block.position();
          const QTextLine line = layout->lineForTextPosition(start);
          if (!line.isValid()) return {};
          const qreal left = line.cursorToX(start);
          const qreal right = line.cursorToX(start + fragment.length());
          const QRectF shownAt(layout->position() + QPointF(left, line.y()), QSizeF(right - left, line.height()));
          return shownAt.toAlignedRect().translated(origin);
        }
      }
    }
  }
  return {};
}

void MoveListView::mousePressEvent(QMouseEvent* event) {
  QTableWidget::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) pressed_ = moveAt(event->position().toPoint());
}

// A click goes to the move it began and ended on.
void MoveListView::mouseReleaseEvent(QMouseEvent* event) {
  QTableWidget::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const GameNode* released = moveAt(event->position().toPoint());
  const GameNode* chosen = released == pressed_ ? released : nullptr;
  pressed_ = nullptr;
  if (chosen && moveChosen_) moveChosen_(*chosen);
}

void MoveListView::mouseMoveEvent(QMouseEvent* event) {
  QTableWidget::mouseMoveEvent(event);
  viewport()->setCursor(moveAt(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

std::unique_ptr<QMenu> MoveListView::moveMenu(const GameNode& node) {
  auto menu = std::make_unique<QMenu>(this);
  if (fillMenu_) fillMenu_(*menu, node);
  return menu;
}

void MoveListView::contextMenuEvent(QContextMenuEvent* event) {
  const GameNode* node = moveAt(event->pos());
  if (!node || !fillMenu_) return;
  // The menu's loop must not play a move that changes the tree under it.
  std::optional<HeldTasks> held;
  if (poster_) held.emplace(*poster_);
  std::unique_ptr<QMenu> menu = moveMenu(*node);
  menu->exec(event->globalPos());
}

} // namespace tarn
