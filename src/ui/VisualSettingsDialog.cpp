/*
 * Builds a form of checkboxes, two colour swatches and a panel font list over a private copy of
 * the settings. The constructor fills values_ and the controls, and the person's edits then live
 * in the controls alone until accept gathers them back into values_. Cancelling skips that step,
 * so apply would still write the starting flags and colours. The panel font travels apart:
 * setPanelFont puts it in, panelFont reads it out, and apply leaves it alone.
 */
#include "ui/VisualSettingsDialog.h"

#include "settings/ProfilePreferences.h"

#include "ui/ColorSwatch.h"
#include "ui/SquareColors.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarn {

namespace {

std::optional<QColor> askPlatformColor(QColor initial, QWidget* parent) {
  const QColor chosen = QColorDialog::getColor(initial, parent);
  // The platform dialog reports cancel as an invalid colour.
  if (!chosen.isValid()) return std::nullopt;
  return chosen;
}

} // namespace

// An empty chooser is replaced here by the platform's dialog, so chooseColor can call chooser_
// without testing it.
VisualSettingsDialog::VisualSettingsDialog(const IniSettings& settings, QWidget* parent, ColorChooser chooser)
    : QDialog(parent), chooser_(chooser ? std::move(chooser) : ColorChooser(askPlatformColor)) {
  setWindowTitle(QStringLiteral("Visual preferences"));
  // Filled by position, so the order must match the members of Values. The panel font is left out
  // and stays 0 until setPanelFont runs further down. Any nonzero flag counts as set: a stored 2
  // ticks the box and apply later writes 1.
  values_ = {settings.boardcoords != 0,      settings.bestLineAnimation != 0, settings.displayClocks != 0,
             settings.searchStatistics != 0, settings.whiteOnBottom != 0,     settings.saveSettingsOnExit != 0,
             settings.whiteSquareColor,      settings.blackSquareColor};

  boardcoords_ = addFlag(QStringLiteral("Board coordinates"), values_.boardcoords);
  bestLineAnimation_ = addFlag(QStringLiteral("Best line animation"), values_.bestLineAnimation);
  displayClocks_ = addFlag(QStringLiteral("Clocks"), values_.displayClocks);
  searchStatistics_ = addFlag(QStringLiteral("Search statistics"), values_.searchStatistics);
  whiteOnBottom_ = addFlag(QStringLiteral("White on bottom"), values_.whiteOnBottom);
  saveSettingsOnExit_ = addFlag(QStringLiteral("Save settings on exit"), values_.saveSettingsOnExit);
  // The board is always drawn with White at the bottom; the flag is kept but not offered.
  whiteOnBottom_->hide();

  auto* flags = new QVBoxLayout;
  for (QCheckBox* box :
       {boardcoords_, bestLineAnimation_, displayClocks_, searchStatistics_, whiteOnBottom_, saveSettingsOnExit_})
    flags->addWidget(box);
  flags->addStretch();

  auto* colors = new QGroupBox(QStringLiteral("Colors"), this);
  auto* colorGrid = new QGridLayout(colors);
  // The lambda borrows the constructor's locals and may only be called here. The click handler
  // outlives the constructor, so it keeps its own copy of the swatch pointer.
  const auto addColorRow = [&](int row, const QString& text, std::uint32_t color) {
    auto* swatch = new ColorSwatch(colors);
    swatch->setColor(color);
    auto* choose = new QPushButton(QStringLiteral("Choose..."), colors);
    // Push buttons in a QDialog are auto-default; with that left on, Enter would open the colour
    // chooser while this button has the focus, instead of pressing OK.
    choose->setAutoDefault(false);
    connect(choose, &QPushButton::clicked, this, [this, swatch] { chooseColor(*swatch); });
    colorGrid->addWidget(new QLabel(text, colors), row, 0);
    colorGrid->addWidget(swatch, row, 1);
    colorGrid->addWidget(choose, row, 2);
    return swatch;
  };
  whiteSquareSwatch_ = addColorRow(0, QStringLiteral("White squares"), values_.whiteSquareColor);
  blackSquareSwatch_ = addColorRow(1, QStringLiteral("Black squares"), values_.blackSquareColor);

  // The panel's lines (names, clocks, depth and score) in the program's
  // blackletter or in the desktop's plainer font.
  panelFont_ = new QComboBox(this);
  // Each entry carries its preference number as data, so setPanelFont and accept work by value and
  // the entries can be reordered freely.
  panelFont_->addItem(QStringLiteral("Blackletter"), int(ProfilePreferences::BLACKLETTER_PANEL_FONT));
  panelFont_->addItem(QStringLiteral("Desktop font"), int(ProfilePreferences::DESKTOP_PANEL_FONT));
  panelFont_->setAccessibleName(QStringLiteral("Panel font"));
  auto* panelFontLabel = new QLabel(QStringLiteral("&Panel font:"), this);
  panelFontLabel->setBuddy(panelFont_);
  auto* panelFontRow = new QHBoxLayout;
  panelFontRow->addWidget(panelFontLabel);
  panelFontRow->addWidget(panelFont_);
  panelFontRow->addStretch();
  // Needs the entries added above. This is the choice shown unless the caller sets another before
  // running the dialog.
  setPanelFont(ProfilePreferences::BLACKLETTER_PANEL_FONT);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &VisualSettingsDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &VisualSettingsDialog::reject);

  auto* top = new QHBoxLayout;
  top->addLayout(flags);
  top->addWidget(colors, 0, Qt::AlignTop);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(panelFontRow);
  layout->addWidget(buttons);
  // The dialog keeps to its layout's size hint and cannot be resized by hand.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QCheckBox* VisualSettingsDialog::addFlag(const QString& text, bool checked) {
  auto* box = new QCheckBox(text, this);
  box->setChecked(checked);
  return box;
}

// Changes the swatch alone; values_ takes the new colour in accept, so cancelling the dialog
// afterwards still drops it.
void VisualSettingsDialog::chooseColor(ColorSwatch& swatch) {
  // A cancelled chooser leaves the swatch, and so the colour kept on OK, as it was.
  if (const std::optional<QColor> chosen = chooser_(colorFromSetting(swatch.color()), this))
    swatch.setColor(settingFromColor(*chosen));
}

// A number other than the desktop font's falls back to blackletter, so findData always meets one
// of the two entries and the list never ends up with no selection.
void VisualSettingsDialog::setPanelFont(std::int32_t panelFont) {
  values_.panelFont = panelFont == ProfilePreferences::DESKTOP_PANEL_FONT ? ProfilePreferences::DESKTOP_PANEL_FONT
                                                                          : ProfilePreferences::BLACKLETTER_PANEL_FONT;
  panelFont_->setCurrentIndex(panelFont_->findData(int(values_.panelFont)));
}

void VisualSettingsDialog::accept() {
  // By position again, in the order of Values. The hidden whiteOnBottom_ box still reports the
  // state it was given, which carries that flag through unchanged. This must come before
  // QDialog::accept, which closes the dialog and lets the caller read the results.
  values_ = {boardcoords_->isChecked(),      bestLineAnimation_->isChecked(), displayClocks_->isChecked(),
             searchStatistics_->isChecked(), whiteOnBottom_->isChecked(),     saveSettingsOnExit_->isChecked(),
             whiteSquareSwatch_->color(),    blackSquareSwatch_->color(),     panelFont_->currentData().toInt()};
  QDialog::accept();
}

void VisualSettingsDialog::apply(IniSettings& settings) const {
  settings.boardcoords = values_.boardcoords ? 1 : 0;
  settings.bestLineAnimation = values_.bestLineAnimation ? 1 : 0;
  settings.displayClocks = values_.displayClocks ? 1 : 0;
  settings.searchStatistics = values_.searchStatistics ? 1 : 0;
  settings.whiteOnBottom = values_.whiteOnBottom ? 1 : 0;
  settings.saveSettingsOnExit = values_.saveSettingsOnExit ? 1 : 0;
  settings.whiteSquareColor = values_.whiteSquareColor;
  settings.blackSquareColor = values_.blackSquareColor;
}

} // namespace tarn
