#pragma once

// The "Engines" dialog: the outside engines a person plays with, added by
// choosing their programs, removed, and their options set. The built-in
// engine heads the list and cannot be changed here. An engine's options are
// learnt by starting its program once ("uci" up to "uciok"), and only the
// values that differ from the engine's defaults are kept, so that a newer
// version's defaults apply. The dialog edits a copy: engines() changes only
// on OK.

#include "game/UciEngineClient.h"
#include "settings/EngineList.h"

#include <QDialog>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QFormLayout;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;

namespace tarn {

// What an engine's program said of itself when started, or why that failed.
struct EngineProbe {
  std::string name; // its "id name", empty when it gave none
  std::string author;
  std::vector<UciOption> options;
  std::string error; // what a person reads of the fault; empty on success

  bool failed() const { return !error.empty(); }
};

// Starts the program, waits for "uciok" (at most the client's handshake
// time) in a nested event loop, so the window keeps painting, then quits it.
EngineProbe probeEngineProgram(const std::string& path);

class EnginesDialog : public QDialog {
  Q_OBJECT
public:
  using ProgramChooser = std::function<QString()>;
  using Prober = std::function<EngineProbe(const std::string& path)>;

  // The list's first row, the built-in engine; entry N is row N + FIRST_OUTSIDE_ROW.
  static constexpr int BUILT_IN_ROW = 0;
  static constexpr int FIRST_OUTSIDE_ROW = 1;

  // Edits a copy of `engines`; the built-in engine's row is selected.
  explicit EnginesDialog(EngineList engines, QWidget* parent = nullptr);

  // The list as OK left it; until then, the list the dialog was given.
  const EngineList& engines() const { return engines_; }

  // Asks for the program to add ("Add..."): its path, or empty when the
  // person gave none. Defaults to a file dialog.
  ProgramChooser chooseProgram;
  // Learns what a program offers; called on Add and on selecting an engine
  // not yet probed in this dialog. Defaults to probeEngineProgram.
  Prober probe;

  QListWidget* engineList() const { return list_; }
  // The editor of the shown engine's option of that name, or nullptr.
  QWidget* optionEditor(const QString& optionName) const;

  void accept() override;

private:
  void addClicked();
  void removeClicked();
  void rowChanged(int row);
  void showBuiltIn();
  void showOutside(int index);
  void showOptions(int index, const std::vector<UciOption>& options);
  QWidget* makeEditor(int index, const UciOption& option, QWidget* parent);
  void setOption(int index, const std::string& name, const std::string& value, bool store);
  // Runs the probe with the dialog's controls off and "Starting <file>..." shown.
  const EngineProbe& probeOnce(const std::string& path);
  QString rowText(const EngineEntry& entry) const;
  void refillList(int selectRow);

  EngineList engines_;
  EngineList edited_;
  std::map<std::string, EngineProbe> probed_; // by path, this dialog's probes
  std::vector<QWidget*> editors_;             // of the shown engine

  QListWidget* list_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* remove_ = nullptr;
  QPushButton* ok_ = nullptr;
  QLabel* name_ = nullptr;
  QLabel* author_ = nullptr;
  QLabel* path_ = nullptr;
  QLabel* status_ = nullptr;
  QFormLayout* about_ = nullptr;
  QGroupBox* optionsBox_ = nullptr;
  QScrollArea* optionsArea_ = nullptr;
};

} // namespace tarn
