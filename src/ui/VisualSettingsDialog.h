#pragma once

// The modal "Visual preferences" dialog: what the window shows and the two
// square colours. It edits a copy of those settings; the record changes only
// when the caller applies the dialog after OK.

#include "settings/IniSettings.h"

#include <QColor>
#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;

namespace tarn {

class ColorSwatch;

class VisualSettingsDialog : public QDialog {
  Q_OBJECT
public:
  // Asks the person for a colour, starting from initial; nullopt when cancelled.
  // Blocks until answered.
  using ColorChooser = std::function<std::optional<QColor>(QColor initial, QWidget* parent)>;

  // Copies the flags and colours from settings. An empty chooser means the
  // platform's colour dialog.
  explicit VisualSettingsDialog(const IniSettings& settings, QWidget* parent = nullptr, ColorChooser chooser = {});

  // Writes the six flags (as 0 or 1) and the two square colours into settings.
  // Before OK has been pressed these are the values the dialog started from.
  void apply(IniSettings& settings) const;

  // The panel font choice (a ProfilePreferences::PanelFont), kept in the
  // profile rather than the settings: set before exec, read after OK.
  void setPanelFont(std::int32_t panelFont);
  std::int32_t panelFont() const { return values_.panelFont; }

  // The swatches, for tests: they show the colours the dialog will keep on OK.
  ColorSwatch* whiteSquareSwatch() const { return whiteSquareSwatch_; }
  ColorSwatch* blackSquareSwatch() const { return blackSquareSwatch_; }

  void accept() override;

private:
  // The values the dialog keeps, filled from the controls on OK.
  struct Values {
    bool boardcoords = false;
    bool bestLineAnimation = false;
    bool displayClocks = false;
    bool searchStatistics = false;
    bool whiteOnBottom = false;
    bool saveSettingsOnExit = false;
    std::uint32_t whiteSquareColor = 0;
    std::uint32_t blackSquareColor = 0;
    std::int32_t panelFont = 0;
  };

  QCheckBox* addFlag(const QString& text, bool checked);
  void chooseColor(ColorSwatch& swatch);

  ColorChooser chooser_;
  Values values_;
  QCheckBox* boardcoords_;
  QCheckBox* bestLineAnimation_;
  QCheckBox* displayClocks_;
  QCheckBox* searchStatistics_;
  QCheckBox* whiteOnBottom_;
  QCheckBox* saveSettingsOnExit_;
  ColorSwatch* whiteSquareSwatch_;
  ColorSwatch* blackSquareSwatch_;
  QComboBox* panelFont_;
};

} // namespace tarn
