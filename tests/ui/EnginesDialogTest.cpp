// The "Engines" dialog: the built-in engine heads the list, outside engines
// are added by probing their programs (the scripted fake engine through a
// real process, or a probe without one), removed, kept when their programs
// have gone, and only option values other than the engine's defaults are
// stored.

#include "ui/EnginesDialog.h"

#include "ModalAnswerer.h"

#include "ui/DialogTestSupport.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace tarn {
namespace {

using test::childWithText;
using EnginesDialogOptions = std::vector<std::pair<std::string, std::string>>;

// The exact text expected in row 0 by each test that compares whole lists. Because this row comes
// first, an engine at index i of the stored list appears at row i + 1: the second engine, index 1,
// is row 2.
const QString ENGINES_DIALOG_BUILT_IN_ROW = QStringLiteral("Tarn (built in)");

// Runs each line through ParseUciOption, so tests write options just as an engine would send them.
// A line that does not parse fails the test but still adds an entry, since the fatal ASSERT macros
// cannot be used in a function that returns a value.
std::vector<UciOption> enginesDialogOptions(std::initializer_list<const char*> lines) {
  std::vector<UciOption> options;
  for (const char* line : lines) {
    UciOption option;
    EXPECT_TRUE(ParseUciOption(line, option)) << line;
    options.push_back(option);
  }
  return options;
}

// What the fake engine says of itself with "options", without starting it.
EngineProbe enginesDialogFakeAnswer() {
  // One option of each of the five UCI kinds, so one probe yields a spin box, a check box, a combo
  // box, a line edit and a button. The combo's default, Normal, is the second of its three
  // choices, so an editor that merely showed the first would be noticed. "<empty>" is UCI's way of
  // writing an empty string. No error is set; tests that want a failed probe set one themselves.
  return {
      "Fake Engine",
      "Tarn's tests",
      enginesDialogOptions({"option name Skill Level type spin default 20 min 0 max 20",
                            "option name Ponder type check default false",
                            "option name Style type combo default Normal var Solid var Normal var Risky",
                            "option name Book File type string default <empty>", "option name Clear Hash type button"}),
      {}};
}

// The label the dialog gives that accessible name.
QLabel* enginesDialogLabel(const QDialog& dialog, const QString& accessibleName) {
  // Searches all descendants, so the label may sit in any nested layout or container. The result
  // is null when no label has the name, and callers that dereference it directly rely on the label
  // being there.
  for (QLabel* label : dialog.findChildren<QLabel*>())
    if (label->accessibleName() == accessibleName) return label;
  return nullptr;
}

// A missing label gives a text of its own instead of an empty string. Otherwise the tests that
// expect an empty status after a good probe would pass with no status label at all.
QString enginesDialogStatus(const QDialog& dialog) {
  QLabel* status = enginesDialogLabel(dialog, QStringLiteral("Status"));
  return status ? status->text() : QStringLiteral("no status label");
}

// Reads the texts as the list shows them, with the built-in row and any suffix such as "
// (missing)", so order, names and marks are checked in one comparison.
QStringList enginesDialogRows(const EnginesDialog& dialog) {
  QStringList rows;
  for (int row = 0; row < dialog.engineList()->count(); ++row) rows << dialog.engineList()->item(row)->text();
  return rows;
}

// Dialogs over programs that exist (empty files in a folder of the test's own),
// probed without processes unless a test says otherwise.
class EnginesDialogList : public ::testing::Test {
protected:
  // Creates an empty file and returns its path. The dialog then finds the program present, but the
  // file has no execute permission, so a real probe of it cannot start. Calling it again with the
  // same name gives the same path.
  std::string program(const QString& fileName) {
    const QString path = folder_.filePath(fileName);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    return path.toStdString();
  }

  // Must be called before an engine's row is selected or Add is pressed, or the dialog would start
  // a real process. The lambda reads the fixture's answer at the time of each probe, so a test may
  // change the answer after this call. It holds the fixture's pointer, so the dialog must not
  // outlive the test body.
  void probeWithoutProcess(EnginesDialog& dialog) {
    dialog.probe = [this](const std::string& path) {
      probedPaths.push_back(path);
      return answer;
    };
  }

  // What each replaced probe returns, whatever path it is asked about. Google Test builds a new
  // fixture for each test, so changes to it do not carry over.
  EngineProbe answer = enginesDialogFakeAnswer();
  // Grows with each replaced probe in the order they ran, across all dialogs of one test. It stays
  // empty when nothing was probed, which some tests check.
  std::vector<std::string> probedPaths;
  // Deleted with its files when the fixture goes, so the paths from program() hold for one test.
  QTemporaryDir folder_;
};

// The built-in row is selected when the dialog opens, so opening alone must neither probe a
// program nor show option editors. Remove follows the selection: off on row 0, on at row 1, and
// off again on return.
TEST_F(EnginesDialogList, BuiltInEngineHeadsTheListAndCannotBeRemoved) {
  // The braces nest as the list, its vector of entries, then each entry's path, name and stored
  // options.
  const EngineList engines{{{program("a"), "Engine A", {}}, {program("b"), "Engine B", {}}}};
  EnginesDialog dialog(engines);
  probeWithoutProcess(dialog);
  dialog.show();

  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Engines"));
  EXPECT_EQ(enginesDialogRows(dialog), QStringList({ENGINES_DIALOG_BUILT_IN_ROW, "Engine A", "Engine B"}));
  EXPECT_EQ(dialog.engineList()->currentRow(), EnginesDialog::BUILT_IN_ROW);
  QPushButton* remove = childWithText<QPushButton>(dialog, "Remove");
  ASSERT_NE(remove, nullptr);
  EXPECT_FALSE(remove->isEnabled());
  EXPECT_TRUE(enginesDialogStatus(dialog).contains("built into Tarn")) << enginesDialogStatus(dialog).toStdString();
  EXPECT_EQ(dialog.optionEditor("Skill Level"), nullptr);
  EXPECT_TRUE(probedPaths.empty()) << "the built-in engine is never started";

  dialog.engineList()->setCurrentRow(1);
  EXPECT_TRUE(remove->isEnabled());
  dialog.engineList()->setCurrentRow(EnginesDialog::BUILT_IN_ROW);
  EXPECT_FALSE(remove->isEnabled());

  // Row 1 was selected and so probed by now; accepting must still give back the entries exactly as
  // they came in.
  childWithText<QPushButton>(dialog, "OK")->click();
  EXPECT_EQ(dialog.engines().engines, engines.engines);
}

// A screen reader can name every control, each option editor by its option, and each piece of information.
TEST_F(EnginesDialogList, ControlsAndInformationHaveNames) {
  const std::string path = program("a");
  EnginesDialog dialog(EngineList{{{path, "Engine A", {}}}});
  probeWithoutProcess(dialog);
  dialog.show();
  // Selecting the engine brings up its option editors and enables Remove. On the built-in row the
  // loop below would pass over them and prove less.
  dialog.engineList()->setCurrentRow(1);

  QStringList unnamed;
  for (QWidget* widget : dialog.findChildren<QWidget*>()) {
    // What is left after this line is what a keyboard user can reach. Hidden, disabled and
    // unfocusable widgets need no name for that.
    if (!widget->isVisible() || widget->focusPolicy() == Qt::NoFocus || !widget->isEnabled()) continue;
    // The parts inside a composite control (a spin box's line edit) are read through the control.
    if (widget->parentWidget() && widget->parentWidget() != &dialog &&
        widget->parentWidget()->focusPolicy() != Qt::NoFocus)
      continue;
    // Asks the accessibility interface and not accessibleName(), because Qt can also derive a name
    // from a button's text or a label's buddy. A blank result lists the widget's class name in the
    // failure message.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
      unnamed << QString::fromLatin1(widget->metaObject()->className());
  }
  EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(", ").toStdString();

  EXPECT_EQ(dialog.engineList()->accessibleName(), QStringLiteral("Engines"));
  for (const char* option : {"Skill Level", "Ponder", "Style", "Book File", "Clear Hash"})
    ASSERT_NE(dialog.optionEditor(option), nullptr) << option;
  // The author comes from the probe's answer, the name and path from the stored entry. The status
  // is empty because the probe succeeded.
  const struct {
    const char* name;
    QString shows;
  } labels[] = {{"Engine name", "Engine A"},
                {"Author", "Tarn's tests"},
                {"Program", QString::fromStdString(path)},
                {"Status", ""}};
  for (const auto& label : labels) {
    QLabel* shown = enginesDialogLabel(dialog, label.name);
    ASSERT_NE(shown, nullptr) << label.name;
    EXPECT_EQ(shown->text(), label.shows) << label.name;
  }
}

// The real probe starts the fake engine, which offers an option of every kind.
TEST(EnginesDialogProbe, AddListsTheFakeEngineWithAnEditorPerOption) {
  // A plain test without the fixture, since the probe must not be replaced here. It covers the
  // path from the Add button through a running process to the editors.
  QTemporaryDir folder;
  const QString script = folder.filePath("fake-engine.sh");
  {
    // The inner block closes the file before the dialog runs it. Linux refuses to execute a file
    // that is still open for writing.
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The dialog is given a path without arguments, so this script adds the "options" argument.
    // With exec the fake engine takes over the shell's process and its pipes, so the dialog talks
    // to the engine directly. The single quotes allow spaces in the engine's path.
    file.write("#!/bin/sh\nexec '" TARN_FAKE_ENGINE_PATH "' options\n");
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  EnginesDialog dialog(EngineList{});
  // Takes the place of the file chooser, which would otherwise wait for a user.
  dialog.chooseProgram = [&] { return script; };
  dialog.show();
  // The checks follow at once, so the click must not return until the probe has ended and the row
  // is added.
  childWithText<QPushButton>(dialog, "Add...")->click();

  EXPECT_EQ(enginesDialogRows(dialog), QStringList({ENGINES_DIALOG_BUILT_IN_ROW, "Fake Engine"}));
  EXPECT_EQ(dialog.engineList()->currentRow(), 1);
  EXPECT_EQ(enginesDialogLabel(dialog, "Author")->text(), QStringLiteral("Tarn's tests"));
  EXPECT_EQ(enginesDialogLabel(dialog, "Program")->text(), script);
  EXPECT_EQ(enginesDialogStatus(dialog), QString()) << enginesDialogStatus(dialog).toStdString();

  // The cast checks the kind of widget as well as its presence: it gives null for any other class,
  // which the assertion catches before the limits are read.
  auto* skill = qobject_cast<QSpinBox*>(dialog.optionEditor("Skill Level"));
  ASSERT_NE(skill, nullptr);
  EXPECT_EQ(skill->minimum(), 0);
  EXPECT_EQ(skill->maximum(), 20);
  EXPECT_EQ(skill->value(), 20);
  auto* ponder = qobject_cast<QCheckBox*>(dialog.optionEditor("Ponder"));
  ASSERT_NE(ponder, nullptr);
  EXPECT_FALSE(ponder->isChecked());
  auto* style = qobject_cast<QComboBox*>(dialog.optionEditor("Style"));
  ASSERT_NE(style, nullptr);
  ASSERT_EQ(style->count(), 3);
  EXPECT_EQ(style->itemText(0), QStringLiteral("Solid"));
  EXPECT_EQ(style->itemText(2), QStringLiteral("Risky"));
  // The engine's default is preselected although Solid comes before it in the list.
  EXPECT_EQ(style->currentText(), QStringLiteral("Normal"));
  auto* book = qobject_cast<QLineEdit*>(dialog.optionEditor("Book File"));
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(book->text(), QString());
  auto* clearHash = qobject_cast<QPushButton*>(dialog.optionEditor("Clear Hash"));
  ASSERT_NE(clearHash, nullptr);
  // This button keeps a state: checked means the option is to be sent. A new engine starts with it
  // unchecked.
  EXPECT_FALSE(clearHash->isChecked());

  childWithText<QPushButton>(dialog, "OK")->click();
  // The options are empty because every editor still shows the engine's default. The stored path
  // is the script's, not that of the engine it runs.
  const std::vector<EngineEntry> expected{{script.toStdString(), "Fake Engine", {}}};
  EXPECT_EQ(dialog.engines().engines, expected);
}

// A program that does not answer as an engine is reported, and nothing is added.
TEST_F(EnginesDialogList, AFailedProbeIsReportedAndAddsNothing) {
  // The message serves twice: it is the text expected in the message box, and in the case without
  // a real probe also the error handed to the dialog.
  const struct {
    const char* name;
    bool realProbe;
    const char* message; // found in the message box's text
  } cases[] = {
      // A file without leave to run: the real probe cannot start it.
      {"not a program", true, "could not be started"},
      {"no uciok", false, "Slow: did not answer \"uci\" within 10 seconds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const EngineList engines{{{program("listed"), "Listed", {}}}};
    EnginesDialog dialog(engines);
    const std::string chosen = program(QString::fromLatin1(c.name).replace(' ', '-'));
    dialog.chooseProgram = [&] { return QString::fromStdString(chosen); };
    // The replaced answer is blanked first, so it carries an error and neither a name nor options.
    // The other case leaves the dialog's own probe in place to meet the file that cannot be run.
    if (!c.realProbe) {
      answer = {};
      answer.error = c.message;
      probeWithoutProcess(dialog);
    }
    dialog.show();
    // The answerer must be armed before the click. The message box is modal, so the click does not
    // return until something presses OK.
    test::ModalAnswerer answerer;
    answerer.thenPress(QMessageBox::Ok);
    childWithText<QPushButton>(dialog, "Add...")->click();

    ASSERT_EQ(answerer.texts.size(), 1u);
    EXPECT_NE(answerer.texts[0].find(c.message), std::string::npos) << answerer.texts[0];
    EXPECT_TRUE(answerer.unexpected.empty());
    EXPECT_EQ(enginesDialogRows(dialog), QStringList({ENGINES_DIALOG_BUILT_IN_ROW, "Listed"}));
    EXPECT_TRUE(dialog.engineList()->isEnabled()) << "the controls are back after the probe";
    // The selection is still on the built-in row, so its status text must be back in place of the
    // one shown while probing.
    EXPECT_TRUE(enginesDialogStatus(dialog).contains("built into Tarn")) << enginesDialogStatus(dialog).toStdString();
    childWithText<QPushButton>(dialog, "OK")->click();
    EXPECT_EQ(dialog.engines().engines, engines.engines);
  }
}

// The engine's own name wins. With an empty one, the path ending in "/engine-file" gives the name
// "engine-file".
TEST_F(EnginesDialogList, AddedEngineIsNamedByItselfOrElseByItsFile) {
  for (const std::string& givenName : {std::string("Given Name"), std::string()}) {
    SCOPED_TRACE(givenName);
    EnginesDialog dialog(EngineList{});
    const std::string chosen = program("engine-file");
    dialog.chooseProgram = [&] { return QString::fromStdString(chosen); };
    // Set before the click, since the probe copies the answer when it runs.
    answer.name = givenName;
    probeWithoutProcess(dialog);
    dialog.show();
    childWithText<QPushButton>(dialog, "Add...")->click();
    childWithText<QPushButton>(dialog, "OK")->click();
    ASSERT_EQ(dialog.engines().engines.size(), 1u);
    EXPECT_EQ(dialog.engines().engines[0].name, givenName.empty() ? "engine-file" : givenName);
  }
}

// While the probe runs, the dialog says what it starts and nothing can be changed;
// each program is probed once in a dialog's life, even when that fails.
TEST_F(EnginesDialogList, EachListedProgramIsProbedOnceWithTheDialogWaiting) {
  const std::string good = program("good-engine");
  const std::string broken = program("broken-engine");
  EnginesDialog dialog(EngineList{{{good, "Good", {}}, {broken, "Broken", {}}}});
  QStringList statusDuringProbe;
  bool changeableDuringProbe = false;
  // This test needs its own probe: it looks at the dialog from inside the call, the one moment at
  // which the waiting state can be seen.
  dialog.probe = [&](const std::string& path) {
    probedPaths.push_back(path);
    statusDuringProbe << enginesDialogStatus(dialog);
    // Collected over both probes, so one enabled control during either of them is enough to fail
    // the check below.
    changeableDuringProbe = changeableDuringProbe || dialog.engineList()->isEnabled() ||
                            childWithText<QPushButton>(dialog, "OK")->isEnabled() ||
                            childWithText<QPushButton>(dialog, "Add...")->isEnabled();
    // The broken engine returns its full options along with an error. The missing editor checked
    // below thus shows that the error decides, not an empty option list.
    EngineProbe probed = enginesDialogFakeAnswer();
    if (path == broken) probed.error = "Broken: stopped running";
    return probed;
  };
  dialog.show();
  // Row 1 probes the good engine, row 0 nothing, row 1 uses the kept result, row 2 probes the
  // broken engine, and the last two steps use kept results again. Six selections make two probes
  // and end on the broken engine, whose status is checked next.
  for (const int row : {1, 0, 1, 2, 1, 2}) dialog.engineList()->setCurrentRow(row);

  EXPECT_EQ(probedPaths, std::vector<std::string>({good, broken}));
  // The waiting text names the program's file, "good-engine", and not the listed name "Good".
  EXPECT_EQ(statusDuringProbe, QStringList({"Starting good-engine...", "Starting broken-engine..."}));
  EXPECT_FALSE(changeableDuringProbe);
  EXPECT_EQ(enginesDialogStatus(dialog), QStringLiteral("Broken: stopped running"));
  EXPECT_EQ(dialog.optionEditor("Skill Level"), nullptr);
  EXPECT_TRUE(childWithText<QPushButton>(dialog, "Remove")->isEnabled()) << "a broken engine can be removed";
  dialog.engineList()->setCurrentRow(1);
  EXPECT_NE(dialog.optionEditor("Skill Level"), nullptr);
}

// Spin limits beyond an int (common for Hash) are held to the int range; a default out of range to the range.
TEST_F(EnginesDialogList, SpinBoxesKeepTheEnginesLimitsWithinAnInt) {
  // Hash fits an int and stays as given. Huge's maximum is 2 to the 40th and becomes INT_MAX;
  // Signed is cut at both ends. Overhead's default of 1 lies below its minimum, so 10 is shown.
  // Bare gives no limits, which makes the range 0 to 0 and turns its default of 5 into 0.
  const struct {
    const char* name;
    const char* line;
    int minimum, maximum, value;
  } cases[] = {
      {"Hash", "option name Hash type spin default 16 min 1 max 33554432", 1, 33554432, 16},
      {"Huge", "option name Huge type spin default 64 min 1 max 1099511627776", 1, INT_MAX, 64},
      {"Signed", "option name Signed type spin default 0 min -1099511627776 max 1099511627776", INT_MIN, INT_MAX, 0},
      {"Overhead", "option name Overhead type spin default 1 min 10 max 5000", 10, 5000, 10},
      {"Bare", "option name Bare type spin default 5", 0, 0, 0},
  };
  // Replaces the usual five options by the cases, so one probe of one engine offers them all.
  answer.options.clear();
  for (const auto& c : cases) answer.options.push_back(enginesDialogOptions({c.line}).front());
  EnginesDialog dialog(EngineList{{{program("a"), "A", {}}}});
  probeWithoutProcess(dialog);
  dialog.show();
  dialog.engineList()->setCurrentRow(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto* box = qobject_cast<QSpinBox*>(dialog.optionEditor(c.name));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->minimum(), c.minimum);
    EXPECT_EQ(box->maximum(), c.maximum);
    EXPECT_EQ(box->value(), c.value);
  }
  // Overhead and Bare show a value other than the default the engine stated. That correction must
  // not count as an edit, or merely looking at an engine would store options for it.
  childWithText<QPushButton>(dialog, "OK")->click();
  EXPECT_TRUE(dialog.engines().engines[0].options.empty()) << "showing a default stores nothing";
}

// Only values other than the defaults are kept; they come back in the next dialog.
TEST_F(EnginesDialogList, EditedValuesOtherThanTheDefaultsAreStoredAndShownAgain) {
  const std::string path = program("fake");
  // Values the engine no longer offers, or that are its defaults now, go when the options are shown.
  EnginesDialog first(EngineList{{{path, "Fake Engine", {{"Old Option", "1"}, {"Ponder", "false"}}}}});
  probeWithoutProcess(first);
  first.show();
  first.engineList()->setCurrentRow(1);
  // A value of 7 differs from the default of 20 and is stored for now; the later return to 20 must
  // take the entry out again.
  qobject_cast<QSpinBox*>(first.optionEditor("Skill Level"))->setValue(7);
  // The stored "false" equals the default, so the box starts unchecked and the click turns it to
  // true.
  qobject_cast<QCheckBox*>(first.optionEditor("Ponder"))->click();
  qobject_cast<QComboBox*>(first.optionEditor("Style"))->setCurrentText("Risky");
  auto* book = qobject_cast<QLineEdit*>(first.optionEditor("Book File"));
  // Two edits of one option: the second text must replace the first entry, not add another.
  book->setText("first.bin");
  book->setText("book.bin");
  qobject_cast<QPushButton*>(first.optionEditor("Clear Hash"))->click();
  // Back to the default: no longer stored.
  qobject_cast<QSpinBox*>(first.optionEditor("Skill Level"))->setValue(20);
  childWithText<QPushButton>(first, "OK")->click();

  // The comparison includes the order, which here is both the engine's order of options and the
  // order of the edits. A pressed button has no value, so its name is stored with an empty one.
  const EnginesDialogOptions stored{
      {"Ponder", "true"}, {"Style", "Risky"}, {"Book File", "book.bin"}, {"Clear Hash", ""}};
  ASSERT_EQ(first.engines().engines.size(), 1u);
  EXPECT_EQ(first.engines().engines[0].options, stored);

  // Feeds the first dialog's result into a new one, as when the dialog is opened again later. This
  // dialog probes for itself; nothing is kept from the first.
  EnginesDialog second(first.engines());
  probeWithoutProcess(second);
  second.show();
  second.engineList()->setCurrentRow(1);
  // Nothing is stored for this option, so the engine's default is shown.
  EXPECT_EQ(qobject_cast<QSpinBox*>(second.optionEditor("Skill Level"))->value(), 20);
  EXPECT_TRUE(qobject_cast<QCheckBox*>(second.optionEditor("Ponder"))->isChecked());
  EXPECT_EQ(qobject_cast<QComboBox*>(second.optionEditor("Style"))->currentText(), QStringLiteral("Risky"));
  EXPECT_EQ(qobject_cast<QLineEdit*>(second.optionEditor("Book File"))->text(), QStringLiteral("book.bin"));
  auto* clearHash = qobject_cast<QPushButton*>(second.optionEditor("Clear Hash"));
  EXPECT_TRUE(clearHash->isChecked());
  // Pressed again, the button is no longer sent; the others are untouched.
  clearHash->click();
  // Normal is the default, so choosing it drops the stored "Risky".
  qobject_cast<QComboBox*>(second.optionEditor("Style"))->setCurrentText("Normal");
  childWithText<QPushButton>(second, "OK")->click();
  EXPECT_EQ(second.engines().engines[0].options, EnginesDialogOptions({{"Ponder", "true"}, {"Book File", "book.bin"}}));
}

TEST_F(EnginesDialogList, RemoveTakesTheSelectedEngineOut) {
  const EngineEntry a{program("a"), "A", {}}, b{program("b"), "B", {}}, c{program("c"), "C", {}};
  EnginesDialog dialog(EngineList{{a, b, c}});
  probeWithoutProcess(dialog);
  dialog.show();
  QPushButton* remove = childWithText<QPushButton>(dialog, "Remove");
  // Row 2 is B, since A is row 1. Once B is gone, C moves up into row 2 and the selection stays on
  // that number.
  dialog.engineList()->setCurrentRow(2);
  remove->click();
  EXPECT_EQ(enginesDialogRows(dialog), QStringList({ENGINES_DIALOG_BUILT_IN_ROW, "A", "C"}));
  EXPECT_EQ(dialog.engineList()->currentRow(), 2) << "the next engine is selected";
  EXPECT_EQ(enginesDialogLabel(dialog, "Engine name")->text(), QStringLiteral("C"));
  // The last engine removed, the one before it is selected.
  remove->click();
  EXPECT_EQ(enginesDialogRows(dialog), QStringList({ENGINES_DIALOG_BUILT_IN_ROW, "A"}));
  EXPECT_EQ(dialog.engineList()->currentRow(), 1);
  childWithText<QPushButton>(dialog, "OK")->click();
  EXPECT_EQ(dialog.engines().engines, std::vector<EngineEntry>{a});
}

// A program that has gone keeps its entry and its values, but is neither started nor edited.
TEST_F(EnginesDialogList, AMissingProgramIsKeptAndShownAsMissing) {
  // The folder "gone" is never created, so the path cannot exist.
  const EngineEntry gone{folder_.filePath("gone/engine").toStdString(), "Gone", {{"Hash", "64"}}};
  EnginesDialog dialog(EngineList{{gone}});
  // Installed to show that it is not called: probedPaths must still be empty after the row is
  // selected.
  probeWithoutProcess(dialog);
  dialog.show();
  EXPECT_EQ(enginesDialogRows(dialog), QStringList({ENGINES_DIALOG_BUILT_IN_ROW, "Gone (missing)"}));
  dialog.engineList()->setCurrentRow(1);
  EXPECT_EQ(enginesDialogStatus(dialog),
            QStringLiteral("The program is no longer there: ") + QString::fromStdString(gone.path));
  EXPECT_EQ(dialog.optionEditor("Skill Level"), nullptr);
  EXPECT_TRUE(probedPaths.empty());
  EXPECT_TRUE(childWithText<QPushButton>(dialog, "Remove")->isEnabled());
  childWithText<QPushButton>(dialog, "OK")->click();
  // The stored Hash value survives. Values an engine does not offer are dropped when its options
  // are shown, and here they never are.
  EXPECT_EQ(dialog.engines().engines, std::vector<EngineEntry>{gone});
}

// A program already listed, however its path is written, is selected instead of added twice.
TEST_F(EnginesDialogList, AddingAListedProgramSelectsIt) {
  const std::string a = program("a"), b = program("b");
  // The second spelling names the same file through "/./", so comparing the paths as plain strings
  // would miss the match and add a third engine.
  for (const QString& chosen : {QString::fromStdString(b), folder_.path() + "/./b"}) {
    SCOPED_TRACE(chosen.toStdString());
    EnginesDialog dialog(EngineList{{{a, "A", {}}, {b, "B", {}}}});
    probeWithoutProcess(dialog);
    dialog.chooseProgram = [&] { return chosen; };
    dialog.show();
    childWithText<QPushButton>(dialog, "Add...")->click();
    EXPECT_EQ(enginesDialogRows(dialog), QStringList({ENGINES_DIALOG_BUILT_IN_ROW, "A", "B"}));
    EXPECT_EQ(dialog.engineList()->currentRow(), 2);
  }
}

// Makes one change of each kind, an edited option, an added engine and a removed one, so that
// Cancel has to undo them all.
TEST_F(EnginesDialogList, CancelLeavesTheListAsItWas) {
  const EngineList engines{{{program("a"), "A", {{"Ponder", "true"}}}, {program("b"), "B", {}}}};
  EnginesDialog dialog(engines);
  probeWithoutProcess(dialog);
  const std::string added = program("added");
  dialog.chooseProgram = [&] { return QString::fromStdString(added); };
  dialog.show();
  dialog.engineList()->setCurrentRow(1);
  // Switches the stored "true" off, back to the default, which on OK would remove the entry.
  qobject_cast<QCheckBox*>(dialog.optionEditor("Ponder"))->click();
  childWithText<QPushButton>(dialog, "Add...")->click();
  dialog.engineList()->setCurrentRow(2);
  childWithText<QPushButton>(dialog, "Remove")->click();
  // The built-in row, A and the added engine: B, in row 2, was removed. This shows that the
  // changes took effect before Cancel is tried.
  ASSERT_EQ(enginesDialogRows(dialog).size(), 3);

  // Choosing no program changes nothing either.
  dialog.chooseProgram = [] { return QString(); };
  // The count is taken first because the probes of A and of the added program are already in the
  // list.
  const std::size_t probes = probedPaths.size();
  childWithText<QPushButton>(dialog, "Add...")->click();
  EXPECT_EQ(probedPaths.size(), probes);

  childWithText<QPushButton>(dialog, "Cancel")->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(dialog.engines().engines, engines.engines);
}

} // namespace
} // namespace tarn
