/*
 * Keeps a set of text pieces in Items and shows the first line of each beside its number. Items
 * holds the full texts and the cells are just previews, so copying, inserting, dragging and macro
 * creation read from Items. New text from a paste, a drop or StoreSlot goes through SetRowText,
 * which changes the item and its cell together. RefreshClipboardGrid stores the old items when
 * allowed, applies the line count, rebuilds the rows and loads the saved items, in that order.
 * Button states follow from the current cell and the system clipboard, so UpdateButtons runs after
 * changes to either the items or the selection.
 */
#include "panels/fClipboardGrid.h"

#include "common/brinedit.h"
#include "common/uHelpContext.h"
#include "common/uOptions.h"
#include "common/uTreeDrag.h"
#include "document/fDoc.h"
#include "document/oledrop.h"
#include "document/uMDI.h"
#include "panels/uPanelGlyphs.h"
#include "platform/MessageDlg.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tabrix {

namespace {

QToolButton* BarButton(QWidget* parent, const char* name, const char* glyph, const char* hint, int left) {
  return PanelBarButton(parent, name, glyph, hint, QRect(left, 0, 25, 22));
}

QString ClipboardText() {
  // An empty result can mean no text or an empty text. ClipboardHasText tells the two apart, being
  // true for an empty text as well.
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return data && data->hasText() ? data->text() : QString();
}

bool ClipboardHasText() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return data && data->hasText();
}

int StoredLineCount() {
  // The default stays in force if reading the option throws.
  int lines = TClipboardGridItems::kDefaultLines;
  try {
    lines = TabrixOptions().ClipboardLines();
  } catch (const std::exception&) {
  }
  return lines;
}

bool SaveClipboardOn() {
  try {
    return TabrixOptions().SaveClipboard();
  } catch (const std::exception&) {
    // An option that can't be read counts as off, so LoadClipboardItems then loads nothing.
    return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The grid

void TClipboardStringGrid::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // The cell is worked out before the base class handles the press, since that may scroll or move
  // the selection. The callback runs afterwards, so a current cell it sets is not overridden.
  const int row = rowAt(at.y());
  const int column = columnAt(at.x());
  QTableWidget::mousePressEvent(event);
  // A drag can start from the text column alone; a press on the number column just selects the
  // row.
  pressed_ = event->button() == Qt::LeftButton && column == 1;
  pressedAt_ = at;
  if (OnMouseDown && row >= 0) OnMouseDown(row, column, event->button());
}

void TClipboardStringGrid::mouseMoveEvent(QMouseEvent* event) {
  // The pointer has to travel the start distance first, counted as horizontal plus vertical
  // movement. With a distance of 10, a move of 4 and 5 pixels is still a click, while 4 and 6
  // starts the drag.
  if (!pressed_ || !(event->buttons() & Qt::LeftButton) ||
      (event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance()) {
    QTableWidget::mouseMoveEvent(event);
    return;
  }
  // Cleared before the drag runs, because exec() has its own event loop and this grid may not see
  // the button's release. One press so starts at most one drag.
  pressed_ = false;
  const QString text = DragText ? DragText() : QString();
  if (text.isEmpty()) return;
  auto* drag = new QDrag(this);
  // The QDrag takes ownership of the data.
  drag->setMimeData(new TClipboardRingDrag(text));
  drag->exec(Qt::CopyAction);
}

// ---------------------------------------------------------------------------
// The panel

TClipboardGridPanel::TClipboardGridPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlClipboardBody"));
  // PanelClient sets pnlClipboard, which is the parent for the button bar and the grid below, so
  // it has to come first.
  QVBoxLayout* layout = PanelClient(this, "pnlClipboard", pnlClipboard);
  pnlClipboardButtons = PanelButtonBar(pnlClipboard, layout, "pnlClipboardButtons", 22);
  btnClipCopy = BarButton(pnlClipboardButtons, "btnClipCopy", "bmpCopy", "Copy", 3);
  btnClipPaste = BarButton(pnlClipboardButtons, "btnClipPaste", "bmpPaste", "Paste", 29);
  btnClipDelete = BarButton(pnlClipboardButtons, "btnClipDelete", "bmpDelete", "Delete", 55);
  btnClipCreateMacro = BarButton(pnlClipboardButtons, "btnClipCreateMacro", "bmpMacros", "Create Macro", 81);
  connect(btnClipCopy, &QToolButton::clicked, this, &TClipboardGridPanel::popClipCopyClick);
  connect(btnClipPaste, &QToolButton::clicked, this, &TClipboardGridPanel::popClipPasteClick);
  connect(btnClipDelete, &QToolButton::clicked, this, &TClipboardGridPanel::popClipDeleteEntryClick);
  connect(btnClipCreateMacro, &QToolButton::clicked, this, &TClipboardGridPanel::popCreateAMacroClick);
  editClipLines = new TBrinEdit(pnlClipboardButtons);
  editClipLines->setObjectName(QStringLiteral("editClipLines"));
  editClipLines->NumericOnly = true;
  editClipLines->Max = TClipboardGridItems::kMaxLines;
  editClipLines->setGeometry(107, 0, 30, 22);
  // A starting text; RefreshClipboardGrid replaces it with the count in use.
  editClipLines->setText(QStringLiteral("10"));
  SetControlHelpContext(editClipLines, 366);
  // Applied once the number is complete: typing "15" never passes through 1.
  connect(editClipLines, &QLineEdit::editingFinished, this, &TClipboardGridPanel::editClipLinesApply);
  lblClipLines = new QLabel(QStringLiteral("Lines"), pnlClipboardButtons);
  lblClipLines->setObjectName(QStringLiteral("lblClipLines"));
  lblClipLines->move(140, 5);

  strClipboard = new TClipboardStringGrid(pnlClipboard);
  strClipboard->setObjectName(QStringLiteral("strClipboard"));
  strClipboard->setColumnCount(2);
  strClipboard->horizontalHeader()->hide();
  strClipboard->verticalHeader()->hide();
  strClipboard->verticalHeader()->setDefaultSectionSize(24);
  strClipboard->horizontalHeader()->setDefaultSectionSize(64);
  strClipboard->setColumnWidth(0, 23);
  // The narrow number column shows " 10" clipped rather than as an ellipsis.
  strClipboard->setTextElideMode(Qt::ElideNone);
  strClipboard->setEditTriggers(QAbstractItemView::NoEditTriggers);
  strClipboard->setSelectionMode(QAbstractItemView::SingleSelection);
  strClipboard->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SetControlHelpContext(strClipboard, 367);
  layout->addWidget(strClipboard, 1);
  strClipboard->OnMouseDown = [this](int row, int column, Qt::MouseButton button) {
    strClipboardMouseDown(row, column, button);
  };
  // The drag gets the whole item, not the first line shown in the cell. An empty row gives an
  // empty string, for which the grid starts no drag.
  strClipboard->DragText = [this] {
    const std::optional<QString> item = Items.Item(SelectedRow());
    return item ? *item : QString();
  };
  connect(strClipboard, &QTableWidget::cellDoubleClicked, this, [this] { strClipboardDblClick(); });
  // Catches moves made by keyboard or by code as well as by mouse, so the tooltip and the buttons
  // follow the current cell.
  connect(strClipboard, &QTableWidget::currentCellChanged, this,
          [this](int row, int column) { strClipboardSelectCell(row, column); });

  popClipboard = new QMenu(strClipboard);
  popClipboard->setObjectName(QStringLiteral("popClipboard"));
  // Entries start disabled and get their state in popClipboardPopup, which finds them by object
  // name. A name changed here has to be changed there too, or the entry stays disabled.
  const auto item = [this](const char* name, const char* caption, void (TClipboardGridPanel::*handler)()) {
    QAction* action = popClipboard->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    action->setEnabled(false);
    if (handler) connect(action, &QAction::triggered, this, handler);
    return action;
  };
  item("popClipCopy", "Copy", &TClipboardGridPanel::popClipCopyClick);
  item("popClipPaste", "Paste", &TClipboardGridPanel::popClipPasteClick)->setEnabled(ClipboardHasText());
  popClipboard->addSeparator()->setObjectName(QStringLiteral("popClipSep"));
  item("popClipDeleteEntry", "Delete Current Item", &TClipboardGridPanel::popClipDeleteEntryClick);
  item("mnuDeleteAllItems", "Delete All Items", &TClipboardGridPanel::popDeleteAllItemsClick);
  popClipboard->addSeparator()->setObjectName(QStringLiteral("popClipSep1"));
  item("mnuCreateAMacro", "Create Macro of Current Item", &TClipboardGridPanel::popCreateAMacroClick);
  item("mnuCreateAllMacro", "Create Macro of all Items", &TClipboardGridPanel::popCreateAllMacroClick);
  connect(popClipboard, &QMenu::aboutToShow, this, &TClipboardGridPanel::popClipboardPopup);
  strClipboard->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(strClipboard, &QWidget::customContextMenuRequested, this,
          [this](QPoint at) { popClipboard->popup(strClipboard->viewport()->mapToGlobal(at)); });

  try {
    DropTarget = new IWCDropTarget(strClipboard);
    DropTarget->OnDragOver = [this](ToleDragObject& source, QPoint point, bool& accept) {
      strClipboardDragOver(source, point, accept);
    };
    DropTarget->OnDragDrop = [this](ToleDragObject& source, QPoint point) { strClipboardDragDrop(source, point); };
  } catch (const EOleDropError&) {
    DropTarget = nullptr;  // the panel works without drops from other programs
  }
  // No row exists yet, so this leaves Copy, Delete and Create Macro off and sets Paste by the
  // clipboard.
  UpdateButtons();
}

TClipboardGridPanel::~TClipboardGridPanel() = default;

// Gives -1 while no cell is current, as before the first refresh.
int TClipboardGridPanel::SelectedRow() const { return strClipboard->currentRow(); }

int TClipboardGridPanel::RowInColumnOne(QPoint point) const {
  // The point arrives in the grid's own coordinates, while columnAt and rowAt expect those of the
  // viewport. The result is -1 outside the text column or below the last row.
  const QPoint at = strClipboard->viewport()->mapFrom(strClipboard, point);
  if (strClipboard->columnAt(at.x()) != 1) return -1;
  return strClipboard->rowAt(at.y());
}

void TClipboardGridPanel::ShowRows() {
  const int lines = Items.LineCount();
  // A smaller count removes the surplus rows from the grid.
  strClipboard->setRowCount(lines);
  for (int row = 0; row < lines; ++row) {
    // Rows are numbered from 0, so ten lines show " 0" to " 9". The grid owns the new items, and
    // setItem deletes the ones they replace.
    auto* number = new QTableWidgetItem(QLatin1Char(' ') + QString::number(row));
    // Without the selectable flag the number cell can't be highlighted; strClipboardMouseDown
    // moves a click on it to the text cell.
    number->setFlags(Qt::ItemIsEnabled);
    number->setBackground(palette().button());
    strClipboard->setItem(row, 0, number);
    const std::optional<QString> text = Items.Item(row);
    auto* cell = new QTableWidgetItem(text ? TClipboardGridItems::FirstLine(*text) : QString());
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    strClipboard->setItem(row, 1, cell);
  }
  // The new rows may bring up a vertical scroll bar, which narrows the viewport, so the text
  // column is fitted again.
  tpnlClipboardResize();
}

void TClipboardGridPanel::SetRowText(int row, const QString& text) {
  // Rows outside the present count are ignored, so callers may pass a slot number unchecked.
  if (row < 0 || row >= Items.LineCount()) return;
  // Items is changed first because the cell is filled from the stored item, not from the argument.
  Items.SetItem(row, text);
  if (QTableWidgetItem* cell = strClipboard->item(row, 1))
    cell->setText(TClipboardGridItems::FirstLine(*Items.Item(row)));
  UpdateButtons();
}

void TClipboardGridPanel::UpdateButtons() {
  btnClipPaste->setEnabled(ClipboardHasText());
  const bool item = !CurrentClipboardItemEmpty();
  btnClipCreateMacro->setEnabled(item);
  btnClipDelete->setEnabled(item);
  btnClipCopy->setEnabled(item);
}

void TClipboardGridPanel::RefreshClipboardGrid() {
  // The first refresh fills an empty grid: storing it first would wipe the
  // values it is about to load.
  if (filled_ && Started && Started()) StoreClipboardItems();
  // Set after the test above, so later refreshes can store what the user has put in.
  filled_ = true;
  const int lines = StoredLineCount();
  Items.SetLineCount(lines);
  // Shows the count that Items reports after setting it, rather than the number asked for.
  editClipLines->setText(QString::number(Items.LineCount()));
  strClipboard->setColumnWidth(0, 23);
  ShowRows();
  // Comes last because it returns at once when saving is off; the rows built above then stand with
  // the items held in memory.
  LoadClipboardItems();
}

void TClipboardGridPanel::StoreClipboardItems() { Items.Store(SaveClipboardOn()); }

void TClipboardGridPanel::LoadClipboardItems() {
  if (!SaveClipboardOn()) return;
  // The rows are rebuilt afterwards, since loading changes Items but not the cells.
  Items.Load(true);
  ShowRows();
  UpdateButtons();
}

void TClipboardGridPanel::SaveClipboardPanel() {
  // Storing has to come before freeing, or the emptied items would be stored instead of the
  // user's.
  StoreClipboardItems();
  FreeClipboardItems();
}

void TClipboardGridPanel::FreeClipboardItems() {
  Items.DeleteAll();
  // Rows and their numbers stay; just the previews are blanked.
  for (int row = 0; row < strClipboard->rowCount(); ++row)
    if (QTableWidgetItem* cell = strClipboard->item(row, 1)) cell->setText(QString());
  UpdateButtons();
}

bool TClipboardGridPanel::AllClipboardItemsEmpty() const { return Items.AllEmpty(); }

bool TClipboardGridPanel::CurrentClipboardItemEmpty() const {
  const int row = SelectedRow();
  // With the number column current the row counts as empty, so Copy, Delete and Create Macro go
  // off even if the row holds text.
  return row < 0 || strClipboard->currentColumn() != 1 || Items.ItemBlank(row);
}

void TClipboardGridPanel::strClipboardMouseDown(int row, int column, Qt::MouseButton) {
  // A click on the number selects the text of the same row, which the buttons need to see an item.
  if (column == 0) strClipboard->setCurrentCell(row, 1);
  UpdateButtons();
}

void TClipboardGridPanel::strClipboardSelectCell(int row, int) {
  const std::optional<QString> item = Items.Item(row);
  // The cell shows one line, so the tooltip gives the whole text, trimmed for display; the item
  // itself is not altered.
  strClipboard->setToolTip(item ? item->trimmed() : QString());
  UpdateButtons();
}

void TClipboardGridPanel::strClipboardDblClick() {
  TfrmDoc* doc = MDI() ? MDI()->ActiveDocument() : nullptr;
  const std::optional<QString> item = Items.Item(SelectedRow());
  if (!doc || !item) return;
  // The full item goes in with its line breaks, although the cell shows just its first line.
  doc->SetSelText(*item);
}

void TClipboardGridPanel::popClipCopyClick() {
  const std::optional<QString> item = Items.Item(SelectedRow());
  // The whole text, its indentation and line ends as they are.
  if (item) QApplication::clipboard()->setText(*item);
}

void TClipboardGridPanel::popClipPasteClick() {
  const QString text = ClipboardText();
  if (text.isEmpty()) return;
  int row = SelectedRow();
  // With no current row the text goes into row 0.
  if (row < 0) row = 0;
  // The cell is made current before the text is set, because SetRowText updates the buttons and
  // they stay off unless column 1 is current.
  strClipboard->setCurrentCell(row, 1);
  SetRowText(row, text);
}

void TClipboardGridPanel::popClipDeleteEntryClick() {
  const int row = SelectedRow();
  if (row < 0 || !Items.Item(row)) return;
  Items.DeleteItem(row);
  // DeleteItem works on Items alone, so the preview is blanked here. SetRowText would store an
  // empty text rather than delete the item.
  if (QTableWidgetItem* cell = strClipboard->item(row, 1)) cell->setText(QString());
  UpdateButtons();
}

void TClipboardGridPanel::popDeleteAllItemsClick() {
  if (MessageDlg(QStringLiteral("Are you sure you want to delete all the items in the clipboard?"), mtConfirmation,
                 mbYes | mbNo) != mrYes)
    return;
  // Reached on Yes alone; No or closing the dialog keeps the items.
  FreeClipboardItems();
  // Rows the count hides must not bring deleted items back later.
  Items.DeleteStoredBeyondCount();
}

void TClipboardGridPanel::popCreateAMacroClick() {
  const int row = SelectedRow();
  if (Items.ItemBlank(row) || !OnCreateMacro) return;
  OnCreateMacro(*Items.Item(row));
}

void TClipboardGridPanel::popCreateAllMacroClick() {
  if (!OnCreateMacro) return;
  for (int row = 0; row < Items.LineCount(); ++row) {
    const std::optional<QString> item = Items.Item(row);
    // OnCreateMacro runs once per non-empty item, in row order, and gaps between filled rows are
    // skipped.
    if (item && !item->isEmpty()) OnCreateMacro(*item);
  }
}

void TClipboardGridPanel::popClipboardPopup() {
  // States are worked out as the menu opens, since another program may have changed the clipboard
  // since the last update.
  const bool item = !CurrentClipboardItemEmpty();
  const bool any = !AllClipboardItemsEmpty();
  const auto set = [this](const char* name, bool enabled) {
    if (QAction* action = popClipboard->findChild<QAction*>(QString::fromLatin1(name))) action->setEnabled(enabled);
  };
  set("popClipCopy", item);
  set("popClipPaste", ClipboardHasText());
  set("popClipDeleteEntry", item);
  set("mnuDeleteAllItems", any);
  set("mnuCreateAMacro", item);
  set("mnuCreateAllMacro", any);
}

void TClipboardGridPanel::editClipLinesApply() {
  const QString text = editClipLines->text().trimmed();
  // An empty or non-numeric entry is ignored and the line count stays as it was.
  if (text.isEmpty()) return;
  bool number = false;
  const int lines = text.toInt(&number);
  if (!number) return;
  // An entry of 0 becomes 1, and one above kMaxLines becomes kMaxLines.
  const int clamped = std::clamp(lines, 1, TClipboardGridItems::kMaxLines);
  // An unchanged count skips the store and reload, but the field is still tidied: with ten lines,
  // "010" becomes "10".
  if (clamped == Items.LineCount()) {
    editClipLines->setText(QString::number(clamped));
    return;
  }
  try {
    TabrixOptions().SetClipboardLines(clamped);
  } catch (const std::exception&) {
  }
  // The refresh reads the count back from the options, so if saving it threw, the grid and the
  // field return to what the options hold.
  RefreshClipboardGrid();
}

void TClipboardGridPanel::strClipboardDragOver(ToleDragObject& source, QPoint point, bool& accept) {
  // A drop is accepted just for text held over the text column of an existing row.
  accept = source.DataObject && source.DataObject->hasText() && RowInColumnOne(point) >= 0;
}

void TClipboardGridPanel::strClipboardDragDrop(ToleDragObject& source, QPoint point) {
  // A source whose text equals DefaultDropText changes nothing.
  if (source.Text == DefaultDropText) return;
  const int row = RowInColumnOne(point);
  if (row < 0) return;
  // As with Paste, the cell is made current first so that the buttons are enabled for the new
  // text.
  strClipboard->setCurrentCell(row, 1);
  SetRowText(row, source.Text);
}

void TClipboardGridPanel::tpnlClipboardResize() {
  // The text column takes what the number column leaves: a viewport of 150 with a first column of
  // 23 gives 127. A viewport narrower than that column gives 0 instead of a negative width.
  strClipboard->setColumnWidth(1, std::max(0, strClipboard->viewport()->width() - strClipboard->columnWidth(0)));
}

void TClipboardGridPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  tpnlClipboardResize();
}

bool TClipboardGridPanel::SlotText(int slot, QString& text) {
  // On a false result the caller's text is left untouched, whether the slot is out of range or
  // empty.
  if (slot < 0 || slot >= Items.LineCount()) return false;
  const std::optional<QString> item = Items.Item(slot);
  if (!item || item->isEmpty()) return false;
  text = *item;
  return true;
}

void TClipboardGridPanel::StoreSlot(int slot, const QString&, const QString& text) {
  // An empty text doesn't overwrite what the slot holds. The range of the slot is checked in
  // SetRowText, and the second argument is ignored.
  if (text.isEmpty()) return;
  SetRowText(slot, text);
}

}  // namespace tabrix
