// The pop-up menu of the document's text: the items for the element under
// the mouse, the fixed editing items, the macros submenu and the spelling
// suggestions behind the last separator.

#include "document/fDoc.h"

#include "common/uColourControls.h"
#include "common/uOptions.h"
#include "common/uUIChores.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "document/uClipboardText.h"
#include "document/uDocDisplay.h"
#include "document/uDocViewButtons.h"
#include "document/uDocumentFiles.h"
#include "document/uMarkupInserts.h"
#include "document/uTextConversions.h"

#include <QApplication>
#include <QColor>
#include <QFontMetrics>
#include <QMenu>
#include <exception>
#include <functional>

namespace tabrix {

namespace {

// Builds and shows two pop-ups, one for the text and one for the gutter. The text menu is created
// once by popViewMain and reused: BuildContextMenuAt sets what is visible for a position, and
// popViewMainPopup sets what is enabled, and reloads the macros, just before the menu appears.
// Items are found again by object name, and suggestions live behind a named separator so that they
// can be removed. The caret element and word bounds stored while building are used later by the
// clicks. The gutter menu is made afresh each time.
const QString kSuggestionsMark = QStringLiteral("Poste_restante");

// Finds an item by the object name given in AddItem or AddSeparator. The search goes into submenus
// too, so names must be unique across the whole pop-up. An unknown name gives null, so renaming an
// item means changing its lookups as well.
QAction* Item(QMenu* menu, const char* name) { return menu->findChild<QAction*>(QLatin1String(name)); }

QAction* AddItem(QMenu* menu, const char* name, const QString& caption) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QLatin1String(name));
  return action;
}

QAction* AddSeparator(QMenu* menu, const char* name) {
  QAction* action = menu->addSeparator();
  action->setObjectName(QLatin1String(name));
  return action;
}

// Takes every item behind the suggestions' separator off the menu.
void RemoveSuggestions(QMenu* menu) {
  QList<QAction*> actions = menu->actions();
  // Works backwards from the end and stops at the separator, which therefore has to be in the
  // menu: without it, the loop would take off the fixed items too.
  while (!actions.isEmpty() && actions.constLast()->objectName() != kSuggestionsMark) {
    QAction* last = actions.takeLast();
    menu->removeAction(last);
    // Deletion is put off to the event loop, because this can run from the click of the very item
    // being removed.
    last->deleteLater();
  }
  if (QAction* mark = Item(menu, "Poste_restante")) mark->setVisible(false);
}

// Builds the pop-up for position and shows it at the view's client point.
void PopUpContextMenu(TfrmDoc& doc, QPoint clientPoint, int position) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Building comes before popup(), which emits aboutToShow and so runs popViewMainPopup on the
  // finished menu.
  doc.BuildContextMenuAt(position);
  QApplication::restoreOverrideCursor();
  doc.popViewMain()->popup(doc.rtfDoc()->viewport()->mapToGlobal(clientPoint));
}

}  // namespace

QMenu* TfrmDoc::popViewMain() {
  if (popViewMain_) return popViewMain_;
  QMenu* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("popViewMain"));
  // Stored so that later calls, among them those from popViewMainPopup and LoadMacroMenu, get this
  // same menu. The window is its parent and deletes it.
  popViewMain_ = menu;

  connect(AddItem(menu, "popEditColor", QStringLiteral("&Edit Color")), &QAction::triggered, this,
          &TfrmDoc::popEditColorClick);
  connect(AddItem(menu, "popMainEdit", QStringLiteral("Edit &Tag")), &QAction::triggered, this,
          [this] { EditTagAtCaret(); });
  connect(AddItem(menu, "popMainPreview", QStringLiteral("Preview &Image")), &QAction::triggered, this, [this] {
    // The range comes from the last BuildContextMenuAt that found an element. It is selected first
    // so that the preview works on that element.
    SelectRange(CaretElementStart, CaretElementEnd - CaretElementStart);
    PreviewImage(QString());
  });
  QAction* href = AddItem(menu, "popMainHREF", QStringLiteral("Open &File"));
  connect(href, &QAction::triggered, this, [href] {
    // The status tip carries the file to open. BuildContextMenuAt sets it for each position, and
    // an empty tip makes the click do nothing.
    if (!href->statusTip().isEmpty()) FindOrOpenDocument(href->statusTip());
  });
  AddSeparator(menu, "nMainEdit");
  connect(AddItem(menu, "popMainUndo", QStringLiteral("&Undo")), &QAction::triggered, this, [this] { Undo(); });
  connect(AddItem(menu, "popMainRedo", QStringLiteral("&Redo")), &QAction::triggered, this, [this] { Redo(); });
  AddSeparator(menu, "n9");

  QMenu* convert = menu->addMenu(QStringLiteral("&Convert"));
  convert->setObjectName(QStringLiteral("popMainFormat"));
  // A submenu and its entry in the parent menu are separate objects, so both get the name: one is
  // found as a QMenu, the other as a QAction.
  convert->menuAction()->setObjectName(QStringLiteral("popMainFormat"));
  // The conversions swallow their failures: a pop-up command never brings
  // the editor down. Strip Tags lets its failure reach the caller.
  const auto quiet = [this](QAction* action, std::function<void()> command) {
    // The command is captured by copy, because the helper and its argument are gone by the time
    // the item is clicked.
    connect(action, &QAction::triggered, this, [command] {
      try {
        command();
      } catch (const std::exception&) {
      }
    });
  };
  quiet(AddItem(convert, "mnuRelToAbs", QStringLiteral("&Relative to Absolute")), [this] { MakeLinkAbsolute(); });
  quiet(AddItem(convert, "mnuAbsToRel", QStringLiteral("&Absolute to Relative")), [this] { MakeLinksRelative(); });
  convert->addSeparator();
  quiet(AddItem(convert, "mnuTagsLowercase", QStringLiteral("Convert Tags to &Lowercase")),
        [this] { ChangeTagCase(false, false); });
  quiet(AddItem(convert, "mnuTagsUppercase", QStringLiteral("&Convert Tags to &Uppercase")),
        [this] { ChangeTagCase(false, true); });
  convert->addSeparator();
  quiet(AddItem(convert, "mnuConvertLower", QStringLiteral("&Convert Selection to Lowercase")),
        [this] { ChangeSelectionCase(false); });
  quiet(AddItem(convert, "mnuConvertUpper", QStringLiteral("Convert &Selection to Uppercase")),
        [this] { ChangeSelectionCase(true); });
  convert->addSeparator();
  quiet(AddItem(convert, "mnuTable", QStringLiteral("Convert Selection to &Table")),
        [this] { SetSelText(TextToTable(SelText())); });
  quiet(AddItem(convert, "mnuBList", QStringLiteral("Convert Selection To &Bulleted List")), [this] { EditList(); });
  convert->addSeparator();
  connect(AddItem(convert, "mnuStripTags", QStringLiteral("Stri&p Tags")), &QAction::triggered, this,
          [this] { StripTags(); });

  QMenu* macros = menu->addMenu(QStringLiteral("&Macros"));
  macros->setObjectName(QStringLiteral("mnuMacros"));
  macros->menuAction()->setObjectName(QStringLiteral("mnuMacros"));
  AddSeparator(menu, "N20");
  connect(AddItem(menu, "popMainCut", QStringLiteral("Cut")), &QAction::triggered, this, [this] { CutToClipboard(); });
  connect(AddItem(menu, "popMainCopy", QStringLiteral("Copy")), &QAction::triggered, this, [this] { CopyToClipboard(); });
  connect(AddItem(menu, "popMainPaste", QStringLiteral("Paste")), &QAction::triggered, this,
          [this] { PasteFromClipboard(); });
  connect(AddItem(menu, "popMainSmartPaste", QStringLiteral("Smart Paste")), &QAction::triggered, this,
          [this] { SmartPaste(); });
  connect(AddItem(menu, "popMainDelete", QStringLiteral("Clear")), &QAction::triggered, this,
          [this] { DeleteSelection(); });
  // Must stay the last fixed item, since whatever stands behind it is treated as a suggestion and
  // removed at the next build.
  AddSeparator(menu, "Poste_restante")->setVisible(false);
  Item(menu, "popMainPreview")->setVisible(false);

  connect(menu, &QMenu::aboutToShow, this, &TfrmDoc::popViewMainPopup);
  return menu;
}

void TfrmDoc::BuildContextMenu(int x, int y) {
  // A click in the gutter has the gutter's own pop-up (see ShowContextMenu).
  if (!setup_ || rtfDoc_->IsPointInGutter(x, y)) return;
  BuildContextMenuAt(rtfDoc_->PositionFromPoint(x, y));
}

void TfrmDoc::BuildContextMenuAt(int position) {
  if (!setup_) return;
  QMenu* menu = popViewMain();
  // Suggestions of an earlier click never outlive it, not even past the end.
  RemoveSuggestions(menu);
  const TContextPoint point = ContextPointAt(position);
  const TContextMenuPlan plan = PlanContextMenu(point, ContextSpelling());
  // Past the end of the text there is no element, so the values of the earlier build are kept.
  // Within the text the type is always renewed, but name and bounds only when the plan has an
  // element; a type of -1 means they do not describe this position.
  if (!point.PastEnd) {
    CaretElementType = plan.CaretElementType;
    if (plan.CaretElementType != -1) {
      CaretElementName = plan.CaretElementName;
      CaretElementStart = plan.CaretElementStart;
      CaretElementEnd = plan.CaretElementEnd;
    }
  }
  Item(menu, "popEditColor")->setText(QStringLiteral("Edit Color"));
  Item(menu, "popEditColor")->setVisible(plan.EditColor);
  Item(menu, "popMainEdit")->setVisible(plan.EditTag);
  if (plan.EditTag) Item(menu, "popMainEdit")->setText(plan.EditTagCaption);
  Item(menu, "nMainEdit")->setVisible(plan.EditSeparator());
  Item(menu, "popMainPreview")->setVisible(plan.PreviewImage);
  Item(menu, "popMainHREF")->setVisible(plan.OpenFile);
  // Set even when the item is hidden, so a file from an earlier position does not linger.
  Item(menu, "popMainHREF")->setStatusTip(plan.OpenFileHint);
  if (!plan.Suggestions.isEmpty()) {
    // The word's bounds are kept for ContextSuggestionClick, which runs after this method has
    // returned and point is gone.
    WordStart = point.WordStart;
    WordEnd = point.WordEnd;
    Item(menu, "Poste_restante")->setVisible(true);
    for (const QString& suggestion : plan.Suggestions) {
      QAction* action = menu->addAction(suggestion);
      connect(action, &QAction::triggered, this, [this, suggestion] { ContextSuggestionClick(suggestion); });
    }
  }
}

void TfrmDoc::ShowContextMenu(int x, int y) {
  if (!setup_) return;
  if (rtfDoc_->IsPointInGutter(x, y)) {
    ShowGutterMenu(x, y);
    return;
  }
  PopUpContextMenu(*this, QPoint(x, y), rtfDoc_->PositionFromPoint(x, y));
}

void TfrmDoc::ShowContextMenuAtCaret() {
  if (!setup_) return;
  // Scrolling comes first because it moves the text, and the point read below must match the final
  // view.
  rtfDoc_->ScrollCaretIntoView();
  const int caret = GetSelEnd();
  QPoint point = rtfDoc_->PointFromPosition(caret);
  // Shown below the caret's line, so the menu does not hide what it is
  // about; built for the caret's own element, not for the line below.
  point.ry() += QFontMetrics(rtfDoc_->EditFont()).height();
  rtfDoc_->ClosePopups();
  PopUpContextMenu(*this, point, caret);
}


void TfrmDoc::ContextSuggestionClick(const QString& suggestion) {
  if (!setup_) return;
  // Replaces the word found when the menu was built, whatever is selected now. Bounds of 10 and 14
  // replace four characters from 10.
  ReplaceRange(WordStart, WordEnd - WordStart, suggestion);
  RemoveSuggestions(popViewMain());
}

void TfrmDoc::popViewMainPopup() {
  if (!setup_) return;
  QMenu* menu = popViewMain();
  const bool selection = GetSelLength() > 0;
  // Enabled states are worked out when the menu is shown rather than when it is built, so they
  // follow the current selection, undo history and clipboard.
  for (const char* name : {"popMainCut", "popMainCopy", "popMainDelete"}) Item(menu, name)->setEnabled(selection);
  Item(menu, "popMainUndo")->setEnabled(CanUndo());
  Item(menu, "popMainRedo")->setEnabled(CanRedo());
  const bool paste = ClipboardHasText();
  Item(menu, "popMainPaste")->setEnabled(paste);
  Item(menu, "popMainSmartPaste")->setEnabled(paste);
  // These conversions need selected text. The tag case items and Strip Tags are not in the list
  // and keep their state.
  for (const char* name : {"mnuRelToAbs", "mnuAbsToRel", "mnuConvertLower", "mnuConvertUpper", "mnuTable", "mnuBList"})
    Item(menu, name)->setEnabled(selection);
  LoadMacroMenu();
}

void TfrmDoc::LoadMacroMenu() {
  QMenu* macros = popViewMain()->findChild<QMenu*>(QStringLiteral("mnuMacros"));
  // Runs each time the pop-up is about to show, so the old entries must go first or they would
  // pile up.
  macros->clear();
  macros->setEnabled(false);
  const QList<TMacroMenuItem> items = MacroMenuItems(ReadMacroLines(MacrosFileName()));
  QMenu* parent = macros;
  for (const TMacroMenuItem& item : items) {
    if (item.IsCategory) {
      // A category opens a submenu directly under Macros and takes the items after it, until the
      // next category. The order A, category X, B, C puts A at the top level and B and C under X.
      parent = macros->addMenu(item.Caption);
      continue;
    }
    const QString caption = item.Caption;
    QAction* action = parent->addAction(caption);
    connect(action, &QAction::triggered, this, [this, caption] { MacroMenuClick(caption); });
  }
  // An empty list leaves the submenu greyed out.
  macros->setEnabled(!items.isEmpty());
}

void TfrmDoc::popEditColorClick() {
  if (!setup_) return;
  QColor colour(SelText());
  // Selected text that is not a colour, or no selection, starts the picker at black. The document
  // changes only if the picker returns true.
  if (!colour.isValid()) colour = Qt::black;
  if (ColourControls().PickColour(this, colour)) SetSelText(QLatin1Char('#') + ColourToHexText(colour));
}

// ------------------------------------------------------------------ gutter

QMenu* TfrmDoc::BuildGutterMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("popGutter"));
  connect(AddItem(menu, "popShowGutter", QStringLiteral("&Hide Gutter")), &QAction::triggered, this,
          &TfrmDoc::popHideGutterClick);
  const QString paws = rtfDoc_->GutterBitmapVisible() ? QStringLiteral("Hide &Paws") : QStringLiteral("Show &Paws");
  connect(AddItem(menu, "popShowPaws", paws), &QAction::triggered, this, &TfrmDoc::popShowPawsClick);
  QMenu* numbers = menu->addMenu(QStringLiteral("&Line Numbers"));
  numbers->setObjectName(QStringLiteral("popLineNumbers"));
  numbers->menuAction()->setObjectName(QStringLiteral("popLineNumbers"));
  const TTabrixOptions& options = TabrixOptions();
  // With line numbers off, the stored digit count is ignored and "Not Shown" is ticked. With them
  // on and a count of 3, "3 Numbers" is ticked.
  const int checked = options.LineGutter() ? options.LineGutterNumber() : 0;
  const char* const names[] = {"popLine0", "popLine1", "popLine2", "popLine3", "popLine4"};
  const QString captions[] = {QStringLiteral("&Not Shown"), QStringLiteral("&1 Number"), QStringLiteral("&2 Numbers"),
                              QStringLiteral("&3 Numbers"), QStringLiteral("&4 Numbers")};
  for (int digits = 0; digits <= 4; ++digits) {
    // The index is also the number of digits, so both arrays must keep the same order, and the
    // loop bound must match their length.
    QAction* item = AddItem(numbers, names[digits], captions[digits]);
    item->setCheckable(true);
    item->setChecked(digits == checked);
    connect(item, &QAction::triggered, this, [this, digits] { popLineClick(digits); });
  }
  return menu;
}

void TfrmDoc::ShowGutterMenu(int x, int y) {
  if (!setup_) return;
  QMenu* menu = BuildGutterMenu();
  // popup() returns while the menu is still open, so the menu deletes itself on closing. Building
  // a new one each time keeps its captions and ticks current.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(rtfDoc_->viewport()->mapToGlobal(QPoint(x, y)));
}

void TfrmDoc::popHideGutterClick() {
  panButtons_->Logic().GutterClick(false);
  panButtons_->Refresh();
}

void TfrmDoc::popShowPawsClick() { rtfDoc_->SetGutterBitmapVisible(!rtfDoc_->GutterBitmapVisible()); }

void TfrmDoc::popLineClick(int digits) {
  if (digits < 0 || digits > 4) return;
  SetGutterLineNumbers(*rtfDoc_, TabrixOptions(), digits);
}

}  // namespace tabrix
