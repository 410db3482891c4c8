// Modal forms, driven as a user would: a form an operation shows takes the
// lines after it until it closes (the end of input cancels it); forms nest,
// and Echo and Answer keep working inside them. NAME is a control's object
// name in the form shown last; ITEM an item's text, trimmed.
//
//   Get NAME            check box, radio or toggle 1/0; edit, combo, label or
//                       button its text; spin, track bar the number; swatch
//                       RRGGBB; colour grid the marked cell; page control the
//                       active sheet's name; list, check list, list view,
//                       tree, grid a line per item or row ("*" before the
//                       selected, "[x] "/"[ ] " before checkable ones, tree
//                       paths joined by "/", sub-items and cells after tabs)
//   Set NAME VALUE      checks (1/0), picks the item of that text, selects the
//                       tree path, sets the number or the text
//   Set NAME:ITEM 1|0   checks or unchecks an item
//   Type NAME TEXT      focus, select all, Delete, TEXT as key events; the
//                       focus then moves on
//   Click NAME[:ITEM]   a button, menu item or label; an item, a grid cell
//                       "ROW,COL", an editor's character position
//   Drag NAME:ITEM NAME[:ITEM]   drops the item on the target (on the target's
//                       item: a list or tree item, a row button) as the
//                       form's drop handler would take it; an item the
//                       target does not hold is an error
//   Enabled NAME        1/0
//   Input [TEXT]        the next input box gets TEXT; bare: it is cancelled
//   Colour RRGGBB       the next colour picker chooses the colour
//   Choose PATH         the next file or folder chooser chooses PATH
//   GrabForm FILE       a picture of the form as it stands (PNG)
//   Form [NAME]         the shown modeless dialog of that name takes the
//                       operations above until "Form" alone lets it go
// A box, picker or chooser with nothing queued is cancelled.

#include "common/fDirList.h"
#include "common/uColourControls.h"
#include "common/uFileDialogs.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "mainscript/MainScript.h"
#include "platform/MessageDlg.h"
#include "scriptio/ScriptIO.h"
#include "tagdialogs/uTagDialogFrame.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDrag>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <deque>
#include <optional>
#include <vector>

using namespace tabrix;
using namespace tabrix::mainscript;
using namespace tabrix::script;

namespace {

TfrmMain* gMain = nullptr;
std::vector<QPointer<QDialog>> gForms;
// An input box answer queued bare cancels that box.
std::deque<std::optional<QString>> gInputs;
std::deque<QString> gColours, gChoices;

QDialog* Form() {
  while (!gForms.empty() && !gForms.back()) gForms.pop_back();
  return gForms.empty() ? nullptr : gForms.back().data();
}

QWidget* Control(const QString& name) {
  QDialog* form = Form();
  if (!form) Fail(QStringLiteral("no form is shown for ") + name);
  if (form->objectName() == name) return form;
  QWidget* control = form->findChild<QWidget*>(name);
  if (!control) Fail(QStringLiteral("no control named ") + name);
  return control;
}

QString Flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// Items without a check state of their own are not checkable, whatever
// their flags say.
QString CheckMark(const QVariant& state) {
  if (!state.isValid()) return {};
  return state.toInt() == Qt::Checked ? QStringLiteral("[x] ") : QStringLiteral("[ ] ");
}

void PrintTree(QTreeWidgetItem* item, const QString& parent, QTreeWidgetItem* current) {
  const QString path = parent.isEmpty() ? item->text(0) : parent + QLatin1Char('/') + item->text(0);
  QStringList fields{(item == current ? QStringLiteral("*") : QString()) +
                     CheckMark(item->data(0, Qt::CheckStateRole)) + path};
  for (int column = 1; column < item->columnCount(); ++column) fields << item->text(column);
  PrintLine(fields.join(QLatin1Char('\t')));
  for (int i = 0; i < item->childCount(); ++i) PrintTree(item->child(i), path, current);
}

std::vector<TControlExtension>& Extensions() {
  static std::vector<TControlExtension> extensions;
  return extensions;
}

QWidget* ExtensionItem(QWidget* control, const QString& item) {
  for (const TControlExtension& extension : Extensions())
    if (QWidget* child = extension.Item(control, item)) return child;
  return nullptr;
}

void Get(QWidget* control) {
  for (const TControlExtension& extension : Extensions())
    if (extension.Get(control)) return;
  // The colour-value control: the text it holds, as typed or set.
  if (auto* picker = qobject_cast<TBrinColourPicker*>(control)) return PrintLine(Escaped(picker->Text()));
  const QVariant colour = control->property("colour");
  if (colour.canConvert<QColor>() && colour.value<QColor>().isValid())
    return PrintLine(ColourToHexText(colour.value<QColor>()));
  const QVariant cell = control->property("markedCell");
  if (cell.isValid()) return PrintLine(QString::number(cell.toInt()));
  if (auto* stack = qobject_cast<QStackedWidget*>(control))
    return PrintLine(stack->currentWidget() ? stack->currentWidget()->objectName() : QString());
  if (auto* tabs = qobject_cast<QTabWidget*>(control))
    return PrintLine(tabs->currentWidget() ? tabs->currentWidget()->objectName() : QString());
  if (auto* button = qobject_cast<QAbstractButton*>(control))
    return PrintLine(button->isCheckable() ? Flag(button->isChecked()) : button->text());
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return PrintLine(Escaped(edit->text()));
  if (auto* combo = qobject_cast<QComboBox*>(control)) return PrintLine(combo->currentText());
  if (auto* label = qobject_cast<QLabel*>(control)) return PrintLine(label->text());
  if (auto* spin = qobject_cast<QSpinBox*>(control)) return PrintLine(QString::number(spin->value()));
  if (auto* slider = qobject_cast<QAbstractSlider*>(control)) return PrintLine(QString::number(slider->value()));
  if (auto* list = qobject_cast<QListWidget*>(control)) {
    for (int i = 0; i < list->count(); ++i) {
      QListWidgetItem* item = list->item(i);
      PrintLine((i == list->currentRow() ? QStringLiteral("*") : QString()) + CheckMark(item->data(Qt::CheckStateRole)) +
                item->text());
    }
    return;
  }
  if (auto* tree = qobject_cast<QTreeWidget*>(control)) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i) PrintTree(tree->topLevelItem(i), QString(), tree->currentItem());
    return;
  }
  if (auto* table = qobject_cast<QTableWidget*>(control)) {
    for (int row = 0; row < table->rowCount(); ++row) {
      QStringList cells;
      for (int column = 0; column < table->columnCount(); ++column)
        cells << (table->item(row, column) ? table->item(row, column)->text() : QString());
      PrintLine((row == table->currentRow() ? QStringLiteral("*") : QString()) + cells.join(QLatin1Char('\t')));
    }
    return;
  }
  if (auto* editor = qobject_cast<QsciScintilla*>(control)) return PrintLine(Escaped(editor->text()));
  Fail(QStringLiteral("cannot read ") + control->objectName());
}

void Focus(QWidget* control) {
  control->setFocus(Qt::OtherFocusReason);
  RunUntilIdle();
}

QTreeWidgetItem* TreePath(QTreeWidget* tree, const QString& path) {
  QTreeWidgetItem* at = nullptr;
  for (const QString& part : path.split(QLatin1Char('/'))) {
    QTreeWidgetItem* next = nullptr;
    const int count = at ? at->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < count && !next; ++i) {
      QTreeWidgetItem* item = at ? at->child(i) : tree->topLevelItem(i);
      if (item->text(0).trimmed() == part.trimmed()) next = item;
    }
    if (!next) Fail(QStringLiteral("no item ") + path);
    at = next;
  }
  return at;
}

QListWidgetItem* ListItem(QListWidget* list, const QString& text) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text().trimmed() == text.trimmed()) return list->item(i);
  Fail(QStringLiteral("no item ") + text);
}

void SetItemCheck(QWidget* control, const QString& item, bool on) {
  const Qt::CheckState state = on ? Qt::Checked : Qt::Unchecked;
  if (auto* list = qobject_cast<QListWidget*>(control)) return ListItem(list, item)->setCheckState(state);
  if (auto* tree = qobject_cast<QTreeWidget*>(control)) return TreePath(tree, item)->setCheckState(0, state);
  Fail(QStringLiteral("no items to check in ") + control->objectName());
}

void Set(QWidget* control, const QString& value) {
  Focus(control);
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    const bool on = value == QLatin1String("1");
    if (button->isChecked() != on) button->click();
    if (button->isChecked() != on) button->setChecked(on);
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    const int index = combo->findText(value);
    if (index < 0) Fail(QStringLiteral("no item ") + value);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  } else if (auto* tree = qobject_cast<QTreeWidget*>(control)) {
    tree->setCurrentItem(TreePath(tree, value));
  } else if (auto* list = qobject_cast<QListWidget*>(control)) {
    list->setCurrentItem(ListItem(list, value));
  } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
    spin->setValue(NumberArgument(value));
  } else if (auto* slider = qobject_cast<QAbstractSlider*>(control)) {
    slider->setValue(NumberArgument(value));
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setText(value);
    emit edit->textEdited(value);
    emit edit->editingFinished();
  } else if (control->property("markedCell").isValid()) {
    control->setProperty("markedCell", NumberArgument(value));
  } else {
    Fail(QStringLiteral("cannot set ") + control->objectName());
  }
}

void Type(QWidget* control, const QString& text) {
  Focus(control);
  // The focus stays in another window where no window manager activates
  // the form: then the keys go to the control itself.
  // A control whose entry takes its focus (the colour-value control) takes
  // the keys there.
  QWidget* focus = QApplication::focusWidget();
  QWidget* entry = control;
  while (entry->focusProxy()) entry = entry->focusProxy();
  QWidget* target = focus && (focus == control || control->isAncestorOf(focus)) ? focus : entry;
  QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(target, Qt::Key_Delete);
  QTest::keyClicks(target, text);
  RunUntilIdle();
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QApplication::sendEvent(target, &tab);
  RunUntilIdle();
}

void ClickEditor(QsciScintilla* editor, int position) {
  auto* view = qobject_cast<THTMLEditView*>(editor);
  if (view) {
    // Brought into view first, as a user would scroll to it.
    const long byte = view->ByteFromChar(position);
    view->SendScintilla(QsciScintillaBase::SCI_SCROLLRANGE, static_cast<unsigned long>(byte), byte);
    RunUntilIdle();
  }
  const QPoint at = view ? view->PointFromPosition(position) : QPoint(2, 2);
  QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, at + QPoint(1, 1));
}

void ClickIn(QWidget* control, const QString& item) {
  if (item.isNull()) {
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->click();
    if (auto* label = qobject_cast<QLabel*>(control)) {
      QTest::mouseClick(label, Qt::LeftButton);
      return;
    }
    Fail(QStringLiteral("cannot click ") + control->objectName());
  }
  if (QWidget* child = ExtensionItem(control, item)) {
    QTest::mouseClick(child, Qt::LeftButton);
  } else if (auto* list = qobject_cast<QListWidget*>(control)) {
    QListWidgetItem* found = ListItem(list, item);
    list->setCurrentItem(found);
    emit list->itemClicked(found);
  } else if (auto* tree = qobject_cast<QTreeWidget*>(control)) {
    QTreeWidgetItem* found = TreePath(tree, item);
    tree->setCurrentItem(found);
    emit tree->itemClicked(found, 0);
  } else if (auto* table = qobject_cast<QTableWidget*>(control)) {
    const QStringList cell = item.split(QLatin1Char(','));
    if (cell.size() != 2) Fail(QStringLiteral("a cell is ROW,COL: ") + item);
    const int row = NumberArgument(cell[0]), column = NumberArgument(cell[1]);
    table->setCurrentCell(row, column);
    emit table->cellClicked(row, column);
  } else if (auto* editor = qobject_cast<QsciScintilla*>(control)) {
    ClickEditor(editor, NumberArgument(item));
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    Set(combo, item);
  } else {
    Fail(QStringLiteral("no items in ") + control->objectName());
  }
}

// NAME or NAME:ITEM.
std::pair<QString, QString> Split(const QString& word) {
  const qsizetype colon = word.indexOf(QLatin1Char(':'));
  if (colon < 0) return {word, QString()};
  return {word.left(colon), word.mid(colon + 1)};
}

QAction* FormAction(const QString& name) {
  QDialog* form = Form();
  if (!form) return nullptr;
  for (QAction* action : form->findChildren<QAction*>())
    if (action->objectName() == name) return action;
  return nullptr;
}

// The drop the form takes: the item's text as plain text, dropped on the target.
void Drag(QWidget* source, const QString& item, QWidget* target, const QString& targetItem) {
  auto* data = new QMimeData;
  data->setText(item.isEmpty() ? source->objectName() : item);
  if (QWidget* child = item.isEmpty() ? nullptr : ExtensionItem(source, item))
    data->setText(child->property("dragText").toString());
  QPoint at = target->rect().center();
  QWidget* receiver = target;
  if (auto* view = qobject_cast<QAbstractScrollArea*>(target)) receiver = view->viewport();
  if (!targetItem.isEmpty()) {
    if (QWidget* child = ExtensionItem(target, targetItem)) {
      at = child->mapTo(receiver->window(), child->rect().center()) - receiver->mapTo(receiver->window(), QPoint());
    } else if (auto* list = qobject_cast<QListWidget*>(target)) {
      QListWidgetItem* item = ListItem(list, targetItem);
      list->scrollToItem(item);
      at = list->visualItemRect(item).center();
      // Dropped over another item (a list not laid out), it would land there.
      if (list->itemAt(at) != item) Fail(targetItem + QStringLiteral(" is out of view in ") + target->objectName());
    } else if (auto* tree = qobject_cast<QTreeWidget*>(target)) {
      QTreeWidgetItem* item = TreePath(tree, targetItem);
      tree->scrollToItem(item);
      at = tree->visualItemRect(item).center();
      if (tree->itemAt(at) != item) Fail(targetItem + QStringLiteral(" is out of view in ") + target->objectName());
    } else {
      Fail(QStringLiteral("no item ") + targetItem + QStringLiteral(" in ") + target->objectName());
    }
  }
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(receiver, &enter);
  QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(receiver, &drop);
  delete data;
  if (!drop.isAccepted()) Fail(QStringLiteral("the drop was refused by ") + target->objectName());
}

int DriveForm(QDialog& form) {
  gForms.emplace_back(&form);
  form.setResult(0);
  form.show();
  RunUntilIdle();
  while (form.isVisible()) {
    const std::optional<QString> line = NextLine();
    if (!line) {
      form.reject();
      break;
    }
    RunLine(*gMain, *line);
  }
  gForms.pop_back();
  const int result = form.result();
  if (result == QDialog::Accepted) return mrOk;
  return result == QDialog::Rejected ? mrCancel : result;
}

template <typename T>
std::optional<T> Take(std::deque<QString>& queue, T (*convert)(const QString&)) {
  if (queue.empty()) return std::nullopt;
  const QString next = queue.front();
  queue.pop_front();
  return convert(next);
}

QString Same(const QString& text) { return text; }
QColor HexColour(const QString& text) { return QColor(QLatin1Char('#') + text); }

void Start(TfrmMain& main) {
  gMain = &main;
  SetModalHook(DriveForm);
  InputBoxHook().Install([](const TInputBoxRequest&) {
    if (gInputs.empty()) return std::optional<QString>();
    const std::optional<QString> answer = gInputs.front();
    gInputs.pop_front();
    return answer;
  });
  ColourPickerHook().Install([](const QColor&) { return Take(gColours, HexColour); });
  DirListHook().Install([](const QString&) { return Take(gChoices, Same); });
  FileDialogHook().Install([](const TFileDialog&) {
    const std::optional<QString> path = Take(gChoices, Same);
    if (!path) return TFileDialogAnswer{};
    const QFileInfo file(*path);
    return TFileDialogAnswer{true, file.absolutePath(), {file.absoluteFilePath()}};
  });
}
const TRegisterStartup started(&Start);

bool Handler(TfrmMain&, const QString& name, const QStringList& args) {
  if (name == QLatin1String("Get")) {
    NeedArguments(name, args, 1);
    Get(Control(args[0]));
  } else if (name == QLatin1String("Set")) {
    NeedArguments(name, args, 2);
    const auto [control, item] = Split(args[0]);
    if (item.isNull()) Set(Control(control), args[1]);
    else SetItemCheck(Control(control), item, args[1] == QLatin1String("1"));
  } else if (name == QLatin1String("Type")) {
    NeedArguments(name, args, 2);
    Type(Control(args[0]), args[1]);
  } else if (name == QLatin1String("Drag")) {
    NeedArguments(name, args, 2);
    const auto [source, item] = Split(args[0]);
    const auto [target, targetItem] = Split(args[1]);
    Drag(Control(source), item, Control(target), targetItem);
  } else if (name == QLatin1String("Enabled") && Form()) {
    // Without a form the panels' Enabled answers for the main window.
    NeedArguments(name, args, 1);
    PrintLine(Flag(Control(args[0])->isEnabled()));
  } else if (name == QLatin1String("Input")) {
    if (args.isEmpty()) {
      gInputs.push_back(std::nullopt);
    } else {
      NeedArguments(name, args, 1);
      gInputs.push_back(args[0]);
    }
  } else if (name == QLatin1String("Colour")) {
    NeedArguments(name, args, 1);
    if (!HexColour(args[0]).isValid() || args[0].size() != 6) Fail(QStringLiteral("not a colour: ") + args[0]);
    gColours.push_back(args[0]);
  } else if (name == QLatin1String("Choose")) {
    NeedArguments(name, args, 1);
    gChoices.push_back(args[0]);
  } else if (name == QLatin1String("GrabForm")) {
    NeedArguments(name, args, 1);
    QDialog* form = Form();
    if (!form) Fail(QStringLiteral("no form is shown"));
    RunUntilIdle();
    if (!form->grab().save(args[0])) Fail(QStringLiteral("cannot write ") + args[0]);
  } else if (name == QLatin1String("Form")) {
    if (args.isEmpty()) {
      if (!Form() || Form()->isModal()) Fail(QStringLiteral("no modeless form is addressed"));
      gForms.pop_back();
    } else {
      QDialog* found = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == args[0]) found = d;
      if (!found) Fail(QStringLiteral("no shown form named ") + args[0]);
      gForms.emplace_back(found);
    }
  } else {
    return false;
  }
  return true;
}
const TRegisterOperations registered(&Handler);

}  // namespace

tabrix::mainscript::TRegisterControlExtension::TRegisterControlExtension(TControlExtension extension) {
  Extensions().push_back(extension);
}

QDialog* tabrix::mainscript::ShownForm() { return Form(); }

bool tabrix::mainscript::ClickInForm(const QString& word) {
  if (!Form()) return false;
  const auto [name, item] = Split(word);
  if (QAction* action = FormAction(name)) {
    action->trigger();
    return true;
  }
  ClickIn(Control(name), item);
  return true;
}
