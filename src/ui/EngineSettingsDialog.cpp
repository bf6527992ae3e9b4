/*
 * Shows a settings record as a form and hands the edited values back. The constructor copies the
 * record into values_ and fills the widgets from it; accept() reads the widgets back into values_
 * once the typed table size is good; apply() writes values_, not the widgets, to a record. Edits
 * that were cancelled or refused therefore never reach the caller. The strength functions decide
 * which levels are offered and make every way of saying full strength look the same.
 */
#include "ui/EngineSettingsDialog.h"

#include "board/Types.h"
#include "engine/SearchRequest.h"
#include "engine/StrengthLevels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace tarn {

namespace {

constexpr int MIN_TABLE_SIZE = 0;
constexpr int SIZE_EDIT_CHARACTERS = 9; // room for the largest size and a little more

// The size typed, if it is a whole number in range.
std::optional<std::int32_t> parseTableSize(const QString& text) {
  // Spaces around the number are allowed. Empty text, letters and numbers too long for 64 bits
  // fail the conversion, while 3000000000 converts and is then refused by the range.
  bool isNumber = false;
  const qlonglong size = text.trimmed().toLongLong(&isNumber);
  if (!isNumber || size < MIN_TABLE_SIZE || size > EngineSettingsDialog::MAX_TABLE_SIZE) return std::nullopt;
  // The range check above keeps this narrowing from losing anything.
  return std::int32_t(size);
}

} // namespace

// Taking one off before rounding down keeps a maximum that is itself a step out of the list: a
// maximum of 2500 gives 2499 / 100 * 100 = 2400 as the first level, and 2550 gives 2500.
std::vector<int> strengthLevels() {
  std::vector<int> levels;
  // The highest step below full strength: at MaxStrengthElo the engine plays at full strength anyway.
  const int highest = (MaxStrengthElo() - 1) / STRENGTH_STEP * STRENGTH_STEP;
  for (int elo = highest; elo >= MIN_STRENGTH_ELO; elo -= STRENGTH_STEP) levels.push_back(elo);
  return levels;
}

// Both the FULL_STRENGTH marker and an Elo at or above the maximum count as unlimited.
bool strengthLimited(int strengthElo) { return strengthElo != FULL_STRENGTH && strengthElo < MaxStrengthElo(); }

std::string strengthText(int strengthElo) {
  return strengthLimited(strengthElo) ? std::to_string(strengthElo) + " Elo" : "Full strength";
}

EngineSettingsDialog::EngineSettingsDialog(const IniSettings& settings, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Chess engine settings"));
  // The braces fill Values in the order of its members. A strength at or above the maximum becomes
  // FULL_STRENGTH here, so that it matches the first item of the strength box.
  values_ = {settings.players[WHITE].playsOpeningBook != 0, settings.deepThinking != 0, settings.canResign != 0,
             settings.hashTableSize, strengthLimited(settings.strengthElo) ? settings.strengthElo : FULL_STRENGTH};

  auto* group = new QGroupBox(QStringLiteral("Tarn"), this);
  playsOpeningBook_ = new QCheckBox(QStringLiteral("Makes opening book moves"), group);
  deepThinking_ = new QCheckBox(QStringLiteral("Thinks on player time"), group);
  canResign_ = new QCheckBox(QStringLiteral("Can resign"), group);
  playsOpeningBook_->setChecked(values_.playsOpeningBook);
  deepThinking_->setChecked(values_.deepThinking);
  canResign_->setChecked(values_.canResign);

  auto* sizeLabel = new QLabel(QStringLiteral("Transposition table size:"), group);
  tableSize_ = new QLineEdit(QString::number(values_.hashTableSize), group);
  tableSize_->setAlignment(Qt::AlignRight);
  // Nine digits' width, with the edit's own height added as an allowance for its frame and
  // margins.
  tableSize_->setFixedWidth(tableSize_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * SIZE_EDIT_CHARACTERS +
                            tableSize_->sizeHint().height());
  sizeLabel->setBuddy(tableSize_);
  auto* sizeRow = new QHBoxLayout;
  sizeRow->addWidget(sizeLabel);
  sizeRow->addWidget(tableSize_);
  sizeRow->addStretch();

  // Full strength, then the levels; a level from elsewhere (an edited profile) is offered as it is.
  auto* strengthLabel = new QLabel(QStringLiteral("Strength:"), group);
  strength_ = new QComboBox(group);
  strength_->addItem(QString::fromStdString(strengthText(FULL_STRENGTH)), FULL_STRENGTH);
  for (const int elo : strengthLevels()) strength_->addItem(QString::fromStdString(strengthText(elo)), elo);
  // A level of 1550 lies between the steps of 100. Without an item of its own, findData() would
  // give -1, the box would show nothing and OK would store 0.
  if (strength_->findData(values_.strengthElo) < 0)
    strength_->addItem(QString::fromStdString(strengthText(values_.strengthElo)), values_.strengthElo);
  strength_->setCurrentIndex(strength_->findData(values_.strengthElo));
  strengthLabel->setBuddy(strength_);
  auto* strengthRow = new QHBoxLayout;
  strengthRow->addWidget(strengthLabel);
  strengthRow->addWidget(strength_);
  strengthRow->addStretch();

  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(playsOpeningBook_);
  groupLayout->addWidget(deepThinking_);
  groupLayout->addWidget(canResign_);
  groupLayout->addLayout(sizeRow);
  groupLayout->addLayout(strengthRow);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &EngineSettingsDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &EngineSettingsDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(buttons);
  // The dialog keeps to its size hint and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The size is checked before anything is stored, so a refused OK leaves values_ wholly as it was.
void EngineSettingsDialog::accept() {
  const std::optional<std::int32_t> size = parseTableSize(tableSize_->text());
  if (!size) {
    QMessageBox::warning(
        this, QStringLiteral("Tarn"),
        QStringLiteral("Please enter an integer between %1 and %2.").arg(MIN_TABLE_SIZE).arg(MAX_TABLE_SIZE));
    tableSize_->setFocus();
    tableSize_->selectAll();
    return;
  }
  // The strength comes from the item's data, not its text, so the wording of the items can change
  // freely.
  values_ = {playsOpeningBook_->isChecked(), deepThinking_->isChecked(), canResign_->isChecked(), *size,
             strength_->currentData().toInt()};
  QDialog::accept();
}

void EngineSettingsDialog::apply(IniSettings& settings) const {
  settings.canResign = values_.canResign ? 1 : 0;
  settings.deepThinking = values_.deepThinking ? 1 : 0;
  settings.hashTableSize = values_.hashTableSize;
  settings.strengthElo = values_.strengthElo;
  for (PlayerSettings& player : settings.players) player.playsOpeningBook = values_.playsOpeningBook ? 1 : 0;
}

} // namespace tarn
