/*
 * Edits a list of outside engines, starting each program to learn which options it has. Selecting
 * a row leads through rowChanged() and showOutside() to probeOnce(), which keeps its answers by
 * path, and on to showOptions(), which builds one editor for each option. The editors write
 * through setOption() into edited_, and accept() copies that to engines_. Editors remember their
 * engine by its index in edited_.engines, so adding or removing an engine must be followed by
 * refillList(), which builds them anew.
 */
#include "ui/EnginesDialog.h"

#include "ui/EngineProcess.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <system_error>

namespace tarn {

namespace {

constexpr int MIN_WIDTH = 640;
constexpr int MIN_HEIGHT = 420;
// The list takes two parts of the width, the engine's details three.
constexpr int LIST_STRETCH = 2;
constexpr int DETAILS_STRETCH = 3;

const QString MESSAGE_TITLE = QStringLiteral("Tarn");
const QString BUILT_IN_ROW_TEXT = QStringLiteral("Tarn (built in)");
const QString BUILT_IN_NAME = QStringLiteral("Tarn");
const QString BUILT_IN_TEXT =
    QStringLiteral("The engine built into Tarn. Its settings are under \"Chess engine settings\".");
const QString MISSING_SUFFIX = QStringLiteral(" (missing)");
const QString BUTTON_EDITOR_TEXT = QStringLiteral("Send at start");
const char* const CHECKED_TEXT = "true";
const char* const UNCHECKED_TEXT = "false";

std::string programFileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Equal text settles it even when the file is gone. Otherwise the file system is asked, so a link
// or a relative path to the same file matches too. The error_code overload does not throw for a
// file that cannot be found; such paths count as different.
bool samePath(const std::string& first, const std::string& second) {
  if (first == second) return true;
  std::error_code error;
  return std::filesystem::equivalent(first, second, error) && !error;
}

// Engines offer limits far beyond an int (a Hash of terabytes); a spin box holds what fits.
int clampToInt(long long value) { return int(std::clamp<long long>(value, INT_MIN, INT_MAX)); }

// The highest value a spin box allows: never below its lowest, whatever the engine said.
long long spinMaximum(const UciOption& option) { return std::max(option.min, option.max); }

// The engine's default as its spin box shows it: in range, the lowest value when unreadable.
int spinDefault(const UciOption& option) {
  // With a range of 1 to 100, a default of "500" shows as 100 and one of "abc" as 1. The upper
  // bound comes from spinMaximum() because std::clamp needs a low bound no higher than the high
  // one.
  bool isNumber = false;
  const long long value = QString::fromStdString(option.defaultValue).trimmed().toLongLong(&isNumber);
  return clampToInt(isNumber ? std::clamp(value, option.min, spinMaximum(option)) : option.min);
}

// Any text but "true", in whatever case, counts as unchecked, the empty text included.
bool isChecked(const std::string& value) {
  return QString::fromStdString(value).compare(CHECKED_TEXT, Qt::CaseInsensitive) == 0;
}

// Whether the engine would take `value` by itself. A pressed button is never a default: it is sent.
bool isDefaultValue(const UciOption& option, const std::string& value) {
  switch (option.type) {
  case UciOption::Type::Spin: {
    bool isNumber = false;
    const long long number = QString::fromStdString(value).trimmed().toLongLong(&isNumber);
    // Numbers are compared as the spin box would show them: with a maximum and a default of 1024,
    // a stored "5000" counts as the default. An unreadable value does not, and stays stored.
    return isNumber && clampToInt(std::clamp(number, option.min, spinMaximum(option))) == spinDefault(option);
  }
  case UciOption::Type::Check: return isChecked(value) == isChecked(option.defaultValue);
  case UciOption::Type::Button: return false;
  case UciOption::Type::Combo:
  case UciOption::Type::String: break;
  }
  // Choices and texts must match exactly, case included.
  return value == option.defaultValue;
}

// Null means that the engine's default applies. The pointer leads into entry.options and holds
// only until that list changes.
const std::string* storedValue(const EngineEntry& entry, const std::string& name) {
  for (const auto& [optionName, value] : entry.options)
    if (optionName == name) return &value;
  return nullptr;
}

// A form label shows the option's name as it is, '&' included.
QString formLabel(const std::string& name) {
  // In a label with a buddy, a single '&' would mark a shortcut key and vanish: "Clear & Go" has
  // to be given as "Clear && Go:".
  return QString::fromStdString(name).replace(QLatin1Char('&'), QStringLiteral("&&")) + QLatin1Char(':');
}

// A label's role is its accessible name; what it shows is read as its description.
void showInfo(QLabel* label, const QString& text) {
  label->setText(text);
  label->setAccessibleDescription(text);
}

} // namespace

EngineProbe probeEngineProgram(const std::string& path) {
  EngineProbe probe;
  QEventLoop waiting;
  // QEventLoop::quit() has no effect before exec(), so this flag remembers an answer that comes
  // early; without it the wait would never end.
  bool answered = false;
  UciEngineClient::Callbacks callbacks;
  callbacks.ready = [&] {
    answered = true;
    waiting.quit();
  };
  // The callbacks hold references to the locals above. The engine is declared after them and so is
  // destroyed first, while they still exist.
  callbacks.fault = [&](EngineFault, const std::string& text) {
    probe.error = text;
    answered = true;
    waiting.quit();
  };
  // Until it says its own name, the engine is called by its file's.
  EngineProcess engine(QString::fromStdString(path), {}, programFileName(path), std::move(callbacks));
  engine.start();
  // A program that cannot start may be reported before start() returns.
  if (!answered) waiting.exec();
  if (probe.failed()) {
    // Killed first, a program that would ignore "quit" does not make the engine's destructor wait
    // out its time.
    engine.kill();
    return probe;
  }
  // The answers are copied out here because the client goes with the engine when this function
  // returns.
  probe.name = engine.client().name();
  probe.author = engine.client().author();
  probe.options = engine.client().options();
  return probe; // the engine's destructor sends "quit"
}

// The argument is moved into engines_ and edited_ is then copied from it. This relies on engines_
// being declared before edited_, since members are initialised in that order.
EnginesDialog::EnginesDialog(EngineList engines, QWidget* parent)
    : QDialog(parent), engines_(std::move(engines)), edited_(engines_) {
  setWindowTitle(QStringLiteral("Engines"));
  setMinimumSize(MIN_WIDTH, MIN_HEIGHT);
  // Both hooks are public and may be replaced after construction: the row selected at first is the
  // built-in engine's, which needs no probe.
  chooseProgram = [this] { return QFileDialog::getOpenFileName(this, QStringLiteral("Add engine")); };
  probe = probeEngineProgram;

  list_ = new QListWidget(this);
  list_->setAccessibleName(QStringLiteral("Engines"));
  add_ = new QPushButton(QStringLiteral("Add..."), this);
  remove_ = new QPushButton(QStringLiteral("Remove"), this);
  // In a dialog, a focused push button would otherwise take the Enter key from OK.
  add_->setAutoDefault(false);
  remove_->setAutoDefault(false);
  connect(add_, &QPushButton::clicked, this, &EnginesDialog::addClicked);
  connect(remove_, &QPushButton::clicked, this, &EnginesDialog::removeClicked);
  connect(list_, &QListWidget::currentRowChanged, this, &EnginesDialog::rowChanged);

  auto* listButtons = new QHBoxLayout;
  listButtons->addWidget(add_);
  listButtons->addWidget(remove_);
  listButtons->addStretch(1);
  auto* listColumn = new QVBoxLayout;
  listColumn->addWidget(list_);
  listColumn->addLayout(listButtons);

  name_ = new QLabel(this);
  author_ = new QLabel(this);
  path_ = new QLabel(this);
  status_ = new QLabel(this);
  name_->setAccessibleName(QStringLiteral("Engine name"));
  author_->setAccessibleName(QStringLiteral("Author"));
  path_->setAccessibleName(QStringLiteral("Program"));
  status_->setAccessibleName(QStringLiteral("Status"));
  for (QLabel* label : {name_, author_, path_, status_}) {
    label->setWordWrap(true);
    // Lets a path or a fault text be selected and copied.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  }
  about_ = new QFormLayout;
  about_->addRow(QStringLiteral("Name:"), name_);
  about_->addRow(QStringLiteral("Author:"), author_);
  about_->addRow(QStringLiteral("Program:"), path_);

  // Real engines offer dozens of options: they scroll.
  optionsBox_ = new QGroupBox(QStringLiteral("Options"), this);
  optionsArea_ = new QScrollArea(optionsBox_);
  optionsArea_->setWidgetResizable(true);
  optionsArea_->setFrameShape(QFrame::NoFrame);
  optionsArea_->setAccessibleName(QStringLiteral("Options"));
  auto* optionsLayout = new QVBoxLayout(optionsBox_);
  optionsLayout->addWidget(optionsArea_);

  auto* detailsColumn = new QVBoxLayout;
  detailsColumn->addLayout(about_);
  detailsColumn->addWidget(status_);
  detailsColumn->addWidget(optionsBox_, 1);
  detailsColumn->addStretch(); // holds the details up while no options show

  auto* columns = new QHBoxLayout;
  columns->addLayout(listColumn, LIST_STRETCH);
  columns->addLayout(detailsColumn, DETAILS_STRETCH);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  ok_->setText(QStringLiteral("OK"));
  ok_->setDefault(true);
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &EnginesDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &EnginesDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns, 1);
  layout->addWidget(buttons);

  // Comes last, because showing a row uses the labels, buttons and option area made above.
  refillList(BUILT_IN_ROW);
}

// Finds the editor by the accessible name that showOptions() gives it, which is the option's name
// without the label's doubled '&'. The built-in engine has no editors, so the answer is then null.
QWidget* EnginesDialog::optionEditor(const QString& optionName) const {
  for (QWidget* editor : editors_)
    if (editor->accessibleName() == optionName) return editor;
  return nullptr;
}

void EnginesDialog::accept() {
  engines_ = edited_;
  QDialog::accept();
}

QString EnginesDialog::rowText(const EngineEntry& entry) const {
  const QString name = QString::fromStdString(entry.name);
  return entry.missing() ? name + MISSING_SUFFIX : name;
}

void EnginesDialog::refillList(int selectRow) {
  // The rows are shown once, for the row finally selected, not for each step of the refill.
  {
    // With the list's signals blocked, rowChanged() is not called by itself and has to be called
    // by hand below.
    const QSignalBlocker quiet(list_);
    list_->clear();
    list_->addItem(BUILT_IN_ROW_TEXT);
    for (const EngineEntry& entry : edited_.engines) list_->addItem(rowText(entry));
    // Removing the last of three engines asks for row 3 again, but only rows 0 to 2 are left, so
    // row 2 is selected.
    list_->setCurrentRow(std::clamp(selectRow, BUILT_IN_ROW, list_->count() - 1));
  }
  add_->setEnabled(int(edited_.engines.size()) < EngineList::MAX_ENGINES);
  rowChanged(list_->currentRow());
}

void EnginesDialog::rowChanged(int row) {
  // Setting a new widget deletes the old form with its editors, so the pointers to them are
  // dropped first.
  editors_.clear();
  optionsArea_->setWidget(new QWidget);
  // Stays hidden unless showOptions() finds options, so a missing or failing engine shows no empty
  // box.
  optionsBox_->hide();
  remove_->setEnabled(row >= FIRST_OUTSIDE_ROW);
  if (row == BUILT_IN_ROW)
    showBuiltIn();
  else if (row >= FIRST_OUTSIDE_ROW)
    showOutside(row - FIRST_OUTSIDE_ROW);
}

void EnginesDialog::showBuiltIn() {
  showInfo(name_, BUILT_IN_NAME);
  about_->setRowVisible(author_, false);
  about_->setRowVisible(path_, false);
  showInfo(status_, BUILT_IN_TEXT);
}

void EnginesDialog::showOutside(int index) {
  const EngineEntry& entry = edited_.engines[index];
  showInfo(name_, QString::fromStdString(entry.name));
  showInfo(path_, QString::fromStdString(entry.path));
  about_->setRowVisible(path_, true);
  about_->setRowVisible(author_, false);
  // Emptied before the probe, which puts back the status it found; otherwise the text of the row
  // shown before would return.
  showInfo(status_, {});
  if (entry.missing()) {
    showInfo(status_, QStringLiteral("The program is no longer there: %1").arg(QString::fromStdString(entry.path)));
    return;
  }
  // The path is passed by reference into edited_ and used again after the probe's event loop, so
  // the list of engines must not change meanwhile. A failed answer is kept as well: selecting the
  // engine again shows the fault without another start.
  const EngineProbe& probed = probeOnce(entry.path);
  if (probed.failed()) {
    showInfo(status_, QString::fromStdString(probed.error));
    return;
  }
  showInfo(author_, QString::fromStdString(probed.author));
  about_->setRowVisible(author_, !probed.author.empty());
  showOptions(index, probed.options);
}

const EngineProbe& EnginesDialog::probeOnce(const std::string& path) {
  if (const auto known = probed_.find(path); known != probed_.end()) return known->second;

  // Nothing may change under the probe while its event loop runs.
  const QString shownStatus = status_->text();
  // The buttons' states are noted instead of simply switched on afterwards: Remove may be off for
  // the built-in row, and Add for a full list.
  const bool removable = remove_->isEnabled();
  const bool addable = add_->isEnabled();
  for (QWidget* control : std::initializer_list<QWidget*>{list_, add_, remove_, ok_, optionsBox_})
    control->setEnabled(false);
  showInfo(status_, QStringLiteral("Starting %1...").arg(QString::fromStdString(programFileName(path))));

  // With no prober set, the empty answer counts as a success without options.
  EngineProbe probed = probe ? probe(path) : EngineProbe{};

  showInfo(status_, shownStatus);
  list_->setEnabled(true);
  ok_->setEnabled(true);
  optionsBox_->setEnabled(true);
  add_->setEnabled(addable);
  remove_->setEnabled(removable);
  // References into a std::map survive later insertions, so the result stays good until this path
  // is erased from probed_.
  return probed_[path] = std::move(probed);
}

void EnginesDialog::showOptions(int index, const std::vector<UciOption>& options) {
  // Values of options the engine no longer offers would only be refused by
  // it, and values equal to its defaults would pin them against a newer version's.
  std::erase_if(edited_.engines[index].options, [&](const auto& stored) {
    // This tidying happens as soon as the engine is shown, without any edit: a stored "16" for a
    // spin option whose default is 16 is dropped, and OK then saves the list without it.
    const auto offered = std::find_if(options.begin(), options.end(),
                                      [&](const UciOption& option) { return option.name == stored.first; });
    return offered == options.end() || isDefaultValue(*offered, stored.second);
  });

  auto* form = new QWidget;
  auto* formLayout = new QFormLayout(form);
  for (const UciOption& option : options) {
    QWidget* editor = makeEditor(index, option, form);
    // Also the key by which optionEditor() finds the editor.
    editor->setAccessibleName(QString::fromStdString(option.name));
    formLayout->addRow(formLabel(option.name), editor);
    editors_.push_back(editor);
  }
  // The form is handed over once its layout is in place, as QScrollArea requires. From here the
  // area owns the form, and the form its editors.
  optionsArea_->setWidget(form);
  optionsBox_->setVisible(!options.empty());
}

// Each case sets the starting value before it connects the change signal, so merely showing an
// engine stores nothing.
QWidget* EnginesDialog::makeEditor(int index, const UciOption& option, QWidget* parent) {
  const std::string* stored = storedValue(edited_.engines[index], option.name);
  const std::string startValue = stored ? *stored : option.defaultValue;
  // The option is captured by value and the engine by index, so the editor holds no reference into
  // lists that may change. A value equal to the default is passed on as one to forget.
  const auto store = [this, index, option](const std::string& value) {
    setOption(index, option.name, value, !isDefaultValue(option, value));
  };

  switch (option.type) {
  case UciOption::Type::Spin: {
    auto* box = new QSpinBox(parent);
    box->setRange(clampToInt(option.min), clampToInt(spinMaximum(option)));
    bool isNumber = false;
    const long long start = QString::fromStdString(startValue).trimmed().toLongLong(&isNumber);
    // The box limits the number to its range: a stored 5000 under a maximum of 1024 shows as 1024,
    // while the stored text stays until the person changes the value.
    box->setValue(isNumber ? clampToInt(start) : spinDefault(option));
    connect(box, &QSpinBox::valueChanged, this, [store](int value) { store(std::to_string(value)); });
    return box;
  }
  case UciOption::Type::Check: {
    auto* box = new QCheckBox(parent);
    box->setChecked(isChecked(startValue));
    connect(box, &QCheckBox::toggled, this, [store](bool on) { store(on ? CHECKED_TEXT : UNCHECKED_TEXT); });
    return box;
  }
  case UciOption::Type::Combo: {
    auto* box = new QComboBox(parent);
    for (const std::string& choice : option.choices) box->addItem(QString::fromStdString(choice));
    int start = box->findText(QString::fromStdString(startValue));
    // A stored choice that is no longer offered gives way to the default. If that is not offered
    // either, the box stays on its first item.
    if (start < 0) start = box->findText(QString::fromStdString(option.defaultValue));
    if (start >= 0) box->setCurrentIndex(start);
    connect(box, &QComboBox::currentTextChanged, this, [store](const QString& text) { store(text.toStdString()); });
    return box;
  }
  case UciOption::Type::Button: {
    // A button has no value: pressed, it is sent each time the engine starts, until pressed again.
    auto* button = new QPushButton(BUTTON_EDITOR_TEXT, parent);
    button->setCheckable(true);
    button->setAutoDefault(false);
    // Being stored at all is what marks the button as pressed; its value is empty.
    button->setChecked(stored != nullptr);
    // Goes round the store helper above, which never sees a button as default and so could not
    // take the entry out when the button is released.
    connect(button, &QPushButton::toggled, this,
            [this, index, name = option.name](bool pressed) { setOption(index, name, {}, pressed); });
    return button;
  }
  case UciOption::Type::String: break;
  }
  auto* edit = new QLineEdit(QString::fromStdString(startValue), parent);
  // Runs at each keystroke; typing the default again removes the stored value.
  connect(edit, &QLineEdit::textChanged, this, [store](const QString& text) { store(text.toStdString()); });
  return edit;
}

// Puts the value in, replaces it in place or takes it out. With a default of 16, choosing 32 adds
// an entry, 64 then overwrites it, and going back to 16 erases it.
void EnginesDialog::setOption(int index, const std::string& name, const std::string& value, bool store) {
  auto& options = edited_.engines[index].options;
  const auto stored =
      std::find_if(options.begin(), options.end(), [&](const auto& option) { return option.first == name; });
  if (!store) {
    if (stored != options.end()) options.erase(stored);
  } else if (stored != options.end()) {
    stored->second = value;
  } else {
    options.emplace_back(name, value);
  }
}

void EnginesDialog::addClicked() {
  const QString chosen = chooseProgram ? chooseProgram() : QString();
  if (chosen.isEmpty()) return;
  const std::string path = chosen.toStdString();

  const auto listed = std::find_if(edited_.engines.begin(), edited_.engines.end(),
                                   [&](const EngineEntry& entry) { return samePath(entry.path, path); });
  // A program already in the list is selected instead of being added twice, even when it was
  // chosen through another path to the same file.
  if (listed != edited_.engines.end()) {
    list_->setCurrentRow(FIRST_OUTSIDE_ROW + int(listed - edited_.engines.begin()));
    return;
  }

  // The program may have been mended since an earlier probe of this dialog.
  probed_.erase(path);
  const EngineProbe& probed = probeOnce(path);
  if (probed.failed()) {
    // Nothing was added: the next Add of the program probes it again.
    const QString error = QString::fromStdString(probed.error);
    // This ends the life of what `probed` refers to, which is why the error text was copied first.
    probed_.erase(path);
    QMessageBox::warning(this, MESSAGE_TITLE, error);
    return;
  }
  // Starts without stored options, so the engine's defaults apply.
  edited_.engines.push_back({path, probed.name.empty() ? programFileName(path) : probed.name, {}});
  // The answer is still in probed_, so showing the new row does not start the program again. As
  // the third engine, it is on row 1 + 3 - 1 = 3.
  refillList(FIRST_OUTSIDE_ROW + int(edited_.engines.size()) - 1);
}

void EnginesDialog::removeClicked() {
  const int row = list_->currentRow();
  // Covers the built-in engine's row and also -1, which the list gives when no row is current.
  if (row < FIRST_OUTSIDE_ROW) return;
  edited_.engines.erase(edited_.engines.begin() + (row - FIRST_OUTSIDE_ROW));
  // The same row now holds the engine that followed; when there was none, refillList() falls back
  // to the row above.
  refillList(row);
}

} // namespace tarn
