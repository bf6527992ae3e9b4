/*
 * Shows a game list in a table with filter boxes, a count and, while a file is read, a progress
 * bar with a Stop button. The boxes are gathered into one GameFilter and handed to the model, at
 * once for short lists and after a typing pause for long ones. Batches arrive through append, and
 * a timer relists a sorted or filtered view until readingEnded. Selection is tracked by game
 * rather than by row, since a model reset moves the rows, and the OK button is enabled only while
 * a game is selected.
 */
#include "ui/GameBrowserDialog.h"

#include "ui/GameListModel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tarn {

namespace {

// Lists longer than this are filtered again only once typing pauses.
constexpr std::size_t IMMEDIATE_FILTER_GAMES = 50000;
constexpr int FILTER_PAUSE_MS = 200;
// While the file is read, a sorted or filtered list takes in new games this often.
constexpr int RELIST_MS = 700;
// Column widths: rows measured, room beside the text, and the widest a text column starts.
constexpr int MEASURED_ROWS = 300;
constexpr int CELL_PADDING = 18;
// A cap on the starting width only: columns can still be dragged wider.
constexpr int MAX_START_WIDTH = 240;
// A first browse takes at most this share of the screen.
constexpr int SCREEN_WIDTH_PERCENT = 90;
constexpr int SCREEN_HEIGHT_PERCENT = 70;
constexpr int LATEST_YEAR = 9999;
// The progress bar counts in thousandths of the file.
constexpr int PROGRESS_STEPS = 1000;
constexpr double BYTES_PER_MEGABYTE = 1024.0 * 1024.0;

// "B" → B00 as the lower bound and B99 as the upper; "B3" → B30 and B39.
std::uint16_t ecoBound(const QString& typed, bool upper) {
  // An empty box must return before the padding, which would otherwise turn an empty upper bound
  // into "999".
  const QString code = typed.trimmed().toUpper();
  if (code.isEmpty()) return 0;
  QString full = code;
  while (full.size() < 3) full += upper ? '9' : '0';
  return EcoNumberOf(full.toStdString());
}

// Rounded to whole megabytes: 5000000 bytes are about 4.77 and show as "5".
QString megabytes(std::uint64_t bytes) { return QString::number(double(bytes) / BYTES_PER_MEGABYTE, 'f', 0); }

} // namespace

// The order of the steps matters: the model is set before its selection model is connected, and
// the boxes get their ranges and items before their signals are connected, so that building the
// dialog does not start a filter. The widgets and timers are children of the dialog and are
// deleted with it.
GameBrowserDialog::GameBrowserDialog(std::shared_ptr<GameIndex> index, QWidget* parent)
    : QDialog(parent), model_(new GameListModel(std::move(index), this)), table_(new QTableView(this)),
      filterBox_(new QLineEdit(this)), resultBox_(new QComboBox(this)), fromYear_(new QSpinBox(this)),
      toYear_(new QSpinBox(this)), fromEco_(new QLineEdit(this)), toEco_(new QLineEdit(this)),
      countLabel_(new QLabel(this)), progress_(new QProgressBar(this)), stopButton_(new QPushButton(tr("Stop"), this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)),
      filterDelay_(new QTimer(this)), relistTimer_(new QTimer(this)) {
  setWindowTitle(tr("Select Game"));
  setSizeGripEnabled(true);

  table_->setModel(model_);
  table_->setAccessibleName(tr("Games in the file"));
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // From here on a click on a heading, or a change of the header's sort indicator, makes the view
  // call the model's sort.
  table_->setSortingEnabled(true);
  table_->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
  table_->horizontalHeader()->setSectionsMovable(false);
  table_->horizontalHeader()->setHighlightSections(false);
  table_->horizontalHeader()->setStretchLastSection(false);
  table_->verticalHeader()->hide();
  // Every row is one line: the view need not measure a million of them.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->setAlternatingRowColors(true);
  table_->setWordWrap(false);
  // Tab leaves the table for the next control instead of walking through its cells.
  table_->setTabKeyNavigation(false);
  table_->installEventFilter(this);

  filterBox_->setAccessibleName(tr("Filter"));
  filterBox_->setPlaceholderText(tr("Player, event or site"));
  filterBox_->setClearButtonEnabled(true);
  // The box's own clear button, which a screen reader would otherwise call nothing.
  for (QToolButton* clear : filterBox_->findChildren<QToolButton*>()) clear->setAccessibleName(tr("Clear the filter"));
  filterBox_->installEventFilter(this);
  resultBox_->setAccessibleName(tr("Result"));
  // The items stand in the order of ResultChoice: filterOfBoxes casts the index to it and restore
  // sets the index from it. A change to one needs the same change to the other.
  resultBox_->addItems({tr("Any result"), "1-0", "1/2-1/2", "0-1", "*"});
  for (QSpinBox* year : {fromYear_, toYear_}) {
    year->setRange(0, LATEST_YEAR);
    // Qt shows this text in place of the minimum, so a year of 0 reads "any" and reaches the
    // filter as 0.
    year->setSpecialValueText(tr("any"));
    year->setAccelerated(true);
  }
  fromYear_->setAccessibleName(tr("From year"));
  toYear_->setAccessibleName(tr("To year"));
  // A letter from A to E with up to two digits. Shorter codes are let through on purpose, as
  // ecoBound fills them up to three characters.
  const auto* ecoCode = new QRegularExpressionValidator(QRegularExpression("[A-Ea-e]([0-9][0-9]?)?"), this);
  for (QLineEdit* eco : {fromEco_, toEco_}) {
    eco->setValidator(ecoCode);
    eco->setMaxLength(3);
    eco->setFixedWidth(eco->fontMetrics().horizontalAdvance("E99") + 3 * CELL_PADDING / 2);
  }
  fromEco_->setAccessibleName(tr("From ECO"));
  fromEco_->setPlaceholderText("A00");
  toEco_->setAccessibleName(tr("To ECO"));
  toEco_->setPlaceholderText("E99");
  // The count is the label's text, which is what a screen reader reads of it.
  progress_->setAccessibleName(tr("Reading progress"));
  progress_->setRange(0, PROGRESS_STEPS);
  progress_->setTextVisible(true);
  stopButton_->setAccessibleName(tr("Stop reading"));
  stopButton_->setToolTip(tr("Stop reading the file and keep the games found so far"));

  auto* filters = new QHBoxLayout;
  const auto addLabelled = [&](const QString& text, QWidget* box) {
    auto* label = new QLabel(text, this);
    label->setBuddy(box);
    filters->addWidget(label);
    filters->addWidget(box);
  };
  addLabelled(tr("&Filter:"), filterBox_);
  filters->setStretchFactor(filterBox_, 1);
  addLabelled(tr("&Result:"), resultBox_);
  addLabelled(tr("&Years:"), fromYear_);
  addLabelled(tr("to"), toYear_);
  addLabelled(tr("&ECO:"), fromEco_);
  addLabelled(tr("to"), toEco_);

  auto* status = new QHBoxLayout;
  status->addWidget(countLabel_, 1);
  status->addWidget(progress_, 2);
  status->addWidget(stopButton_);
  status->addWidget(buttons_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(filters);
  layout->addWidget(table_, 1);
  layout->addLayout(status);
  setReading(false);

  // Starting a running single-shot timer begins its wait again, so each keystroke puts the
  // filtering off until 200 ms have passed without one.
  filterDelay_->setSingleShot(true);
  filterDelay_->setInterval(FILTER_PAUSE_MS);
  connect(filterDelay_, &QTimer::timeout, this, &GameBrowserDialog::applyFilter);
  relistTimer_->setInterval(RELIST_MS);
  // This timer repeats, and setReading runs it only while a file is read. A tick without anything
  // to relist does nothing.
  connect(relistTimer_, &QTimer::timeout, this, [this] {
    if (model_->needsRelist()) model_->relist();
  });
  const auto filterChanged = [this] {
    // The size of the whole index decides, not the number of rows shown, because a new filter has
    // to go through every game.
    if (model_->gameIndex().size() <= IMMEDIATE_FILTER_GAMES)
      applyFilter();
    else
      filterDelay_->start();
  };
  connect(filterBox_, &QLineEdit::textChanged, this, filterChanged);
  connect(resultBox_, &QComboBox::currentIndexChanged, this, filterChanged);
  connect(fromYear_, &QSpinBox::valueChanged, this, filterChanged);
  connect(toYear_, &QSpinBox::valueChanged, this, filterChanged);
  connect(fromEco_, &QLineEdit::textChanged, this, filterChanged);
  connect(toEco_, &QLineEdit::textChanged, this, filterChanged);

  // A relisting resets the model: the selected game is found again after it.
  auto kept = std::make_shared<std::optional<std::uint32_t>>();
  connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this, kept] { *kept = selectedGame(); });
  connect(model_, &QAbstractItemModel::modelReset, this, [this, kept] {
    if (*kept) selectGame(**kept);
    if (!selectedGame() && model_->rowCount() > 0) table_->selectRow(0);
    // A reset clears the selection without a selectionChanged signal.
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(selectedGame().has_value());
    refreshCount();
  });
  // With an empty list nothing could be selected, so the first rows to arrive give the selection a
  // start. An existing selection is left alone.
  connect(model_, &QAbstractItemModel::rowsInserted, this, [this] {
    if (!selectedGame() && model_->rowCount() > 0) table_->selectRow(0);
    refreshCount();
  });
  // setModel created this selection model. Giving the table another model would create a new one
  // and leave this connection behind on the old.
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { buttons_->button(QDialogButtonBox::Ok)->setEnabled(selectedGame().has_value()); });
  connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) accept();
  });
  // Stop only passes the request on. The dialog stays open with the games found so far, and
  // readingEnded changes its display once reading has ended.
  connect(stopButton_, &QPushButton::clicked, this, &GameBrowserDialog::stopRequested);
  connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
    if (selectedGame()) accept();
  });
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // A dialog opened on an empty list skips this, and append fits the columns when the first games
  // arrive.
  if (model_->rowCount() > 0) {
    fitColumns();
    table_->selectRow(0);
  }
  buttons_->button(QDialogButtonBox::Ok)->setEnabled(selectedGame().has_value());
  refreshCount();
  filterBox_->setFocus();
}

QSize GameBrowserDialog::sizeHint() const {
  // The width follows the columns, so it is meaningful only after fitColumns. On a free screen
  // area of 1920 by 1080 the result is at most 1728 wide and 756 high, unless the layout itself
  // needs more.
  int width = 2 * CELL_PADDING + table_->verticalScrollBar()->sizeHint().width();
  for (int column = 0; column < GAME_COLUMN_COUNT; ++column) width += table_->columnWidth(column);
  QSize hint(width, 0);
  if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
    const QRect available = screen->availableGeometry();
    hint.setWidth(std::min(width, available.width() * SCREEN_WIDTH_PERCENT / 100));
    hint.setHeight(available.height() * SCREEN_HEIGHT_PERCENT / 100);
  }
  return hint.expandedTo(QDialog::sizeHint());
}

void GameBrowserDialog::append(GameIndexBatch&& batch, const IndexProgress& progress) {
  const bool hadRows = model_->rowCount() > 0;
  model_->append(std::move(batch));
  // Done once, at the first games. Fitting again with later batches would undo widths the person
  // has set.
  if (!columnsFitted_ && model_->gameIndex().size() > 0) fitColumns();
  if (!hadRows && model_->rowCount() > 0 && !selectedGame()) table_->selectRow(0);
  // An unknown or zero total would mean a division by zero, so the bar then keeps its former text.
  // Multiplying before dividing keeps the fraction: 30 MB of 120 MB gives step 250 of 1000.
  if (progress.totalBytes > 0) {
    progress_->setValue(int(progress.bytesRead * PROGRESS_STEPS / progress.totalBytes));
    progress_->setFormat(tr("Reading: %1 of %2 MB, %3 games")
                             .arg(megabytes(progress.bytesRead), megabytes(progress.totalBytes),
                                  QString::fromStdString(GroupedNumber(progress.games))));
  }
  refreshCount();
}

void GameBrowserDialog::setReading(bool reading) {
  reading_ = reading;
  progress_->setVisible(reading);
  stopButton_->setVisible(reading);
  if (reading) {
    progress_->setValue(0);
    progress_->setFormat(tr("Reading the file..."));
    relistTimer_->start();
  } else {
    relistTimer_->stop();
  }
}

void GameBrowserDialog::readingEnded(const QString& failure) {
  setReading(false);
  // The timer has just been stopped, so games still waiting for a relisting are taken in here or
  // they would stay out of the rows.
  if (model_->needsRelist()) model_->relist();
  refreshCount();
  // Comes after refreshCount, which overwrites the label.
  if (!failure.isEmpty()) countLabel_->setText(countLabel_->text() + " " + failure);
}

void GameBrowserDialog::useRememberedSize(const QSize& size) {
  // Tells fitColumns to set the column widths only and leave the dialog's size alone.
  sizeRemembered_ = true;
  resize(size);
}

void GameBrowserDialog::restore(const GameFilter& filter, const GameOrder& order) {
  // Without the blockers each of the six boxes would start a filtering of its own, with the others
  // still at their old values. One setFilter below does it all, reading the boxes back so that
  // model and boxes agree.
  const QSignalBlocker blockers[] = {QSignalBlocker(filterBox_), QSignalBlocker(resultBox_), QSignalBlocker(fromYear_),
                                     QSignalBlocker(toYear_),    QSignalBlocker(fromEco_),   QSignalBlocker(toEco_)};
  filterBox_->setText(QString::fromStdString(filter.text));
  resultBox_->setCurrentIndex(int(filter.result));
  fromYear_->setValue(filter.fromYear);
  toYear_->setValue(filter.toYear);
  fromEco_->setText(QString::fromStdString(EcoText(filter.fromEco)));
  toEco_->setText(QString::fromStdString(EcoText(filter.toEco)));
  model_->setFilter(filterOfBoxes());
  table_->horizontalHeader()->setSortIndicator(int(order.column),
                                               order.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
  model_->setOrder(order);
}

void GameBrowserDialog::selectGame(std::uint32_t game) {
  // A game that the filter leaves out, or that has not been read yet, has no row, and the
  // selection then stays as it was.
  const int row = model_->rowOf(game);
  if (row < 0) return;
  table_->selectRow(row);
  keepSelectionVisible();
}

std::optional<std::uint32_t> GameBrowserDialog::selectedGame() const {
  const QModelIndexList rows = table_->selectionModel()->selectedRows();
  // A selected row beyond the model's present rows counts as no selection, so that gameAt is not
  // asked for a row that does not exist.
  if (rows.isEmpty() || rows.front().row() >= model_->rowCount()) return std::nullopt;
  return model_->gameAt(rows.front().row());
}

bool GameBrowserDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Up and down in the filter box move through the list, so the hands stay on the keys.
    if (watched == filterBox_ && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                                  key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown)) {
      // sendEvent delivers before it returns, so a copy on the stack is enough. The copy passes
      // through this filter again with the table as the watched object, matches neither case and
      // reaches the table as an ordinary key.
      QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers());
      QCoreApplication::sendEvent(table_, &copy);
      return true;
    }
    if (watched == table_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      // Enter is consumed even without a selection, so it goes no further than the table.
      if (selectedGame()) accept();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

GameFilter GameBrowserDialog::filterOfBoxes() const {
  GameFilter filter;
  filter.text = filterBox_->text().toStdString();
  // A combo box without a current item reports -1, which the clamp turns into 0, the entry for any
  // result.
  filter.result = ResultChoice(std::clamp(resultBox_->currentIndex(), 0, int(ResultChoice::UNFINISHED)));
  filter.fromYear = fromYear_->value();
  filter.toYear = toYear_->value();
  filter.fromEco = ecoBound(fromEco_->text(), false);
  filter.toEco = ecoBound(toEco_->text(), true);
  return filter;
}

void GameBrowserDialog::applyFilter() {
  // A filtering still waiting for its pause would only repeat this one, so it is cancelled.
  filterDelay_->stop();
  model_->setFilter(filterOfBoxes());
  keepSelectionVisible();
}

void GameBrowserDialog::refreshCount() {
  const QString count = model_->countText();
  countLabel_->setText(count);
  table_->setAccessibleDescription(count);
}

// Sets each column from its heading and the first 300 rows at most, which bounds the time taken on
// a huge list. A cell text 300 pixels wide asks for 318 and gets the cap of 240. Unless a size was
// remembered, the dialog is then sized to the new columns through sizeHint.
void GameBrowserDialog::fitColumns() {
  columnsFitted_ = true;
  const QFontMetrics metrics(table_->font());
  const QFontMetrics headingMetrics(table_->horizontalHeader()->font());
  const int rows = std::min(model_->rowCount(), MEASURED_ROWS);
  for (int column = 0; column < GAME_COLUMN_COUNT; ++column) {
    // Room for the heading and the sort arrow.
    int width =
        headingMetrics.horizontalAdvance(model_->headerData(column, Qt::Horizontal).toString()) + 2 * CELL_PADDING;
    for (int row = 0; row < rows; ++row)
      width = std::max(width, metrics.horizontalAdvance(model_->index(row, column).data().toString()) + CELL_PADDING);
    if (GameColumn(column) == GameColumn::NUMBER) {
      // Room for the warning mark and the largest number the list may reach.
      width = std::max(width, metrics.horizontalAdvance("0000000") + style()->pixelMetric(QStyle::PM_SmallIconSize) +
                                  CELL_PADDING);
    }
    table_->setColumnWidth(column, std::min(width, MAX_START_WIDTH));
  }
  if (sizeRemembered_) return;
  // Shown already while the file is read: grown to the columns, and kept on the screen.
  QRect frame(QPoint(), sizeHint());
  if (isVisible()) {
    frame.moveCenter(geometry().center());
    if (const QScreen* screen = this->screen()) {
      // The upper limit is never below the lower one, as std::clamp requires, even for a frame
      // larger than the screen. Such a frame is put at the left or top edge. With a free area from
      // 0 to 1919 and a frame 1728 wide, the left edge may lie between 0 and 191.
      const QRect available = screen->availableGeometry();
      frame.moveLeft(
          std::clamp(frame.left(), available.left(), std::max(available.left(), available.right() - frame.width())));
      frame.moveTop(
          std::clamp(frame.top(), available.top(), std::max(available.top(), available.bottom() - frame.height())));
    }
    setGeometry(frame);
  } else {
    resize(frame.size());
  }
}

void GameBrowserDialog::keepSelectionVisible() {
  const QModelIndexList rows = table_->selectionModel()->selectedRows();
  // Filtering or sorting can carry the selected row far out of view, so it is brought back to the
  // middle of the table.
  if (!rows.isEmpty()) table_->scrollTo(rows.front(), QAbstractItemView::PositionAtCenter);
}

} // namespace tarn
