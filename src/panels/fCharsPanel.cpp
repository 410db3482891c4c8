/*
 * Builds a list with one top-level item per entry of the character table, in table order, so an
 * item's index is also its index in the table. The button, the menu item and the double-click meet
 * in lvExtCharDblClick, which turns the current row into text for the active document, while a
 * drag takes its text through mimeData. InstallExtCharPanel registers a filler that creates the
 * panel on request and records it for ExtCharPanel().
 */
#include "panels/fCharsPanel.h"

#include "common/CToolPanel.h"
#include "common/uEntityTable.h"
#include "common/uTreeDrag.h"
#include "document/fDoc.h"
#include "document/uMDI.h"
#include "shell/fMain.h"
#include "shell/uCommandIcons.h"
#include "shell/uMainCommands.h"
#include "shell/uResourceManager.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace tabrix {

namespace {

// The pointer is created on first use and becomes null by itself when the panel is deleted.
QPointer<TExtCharPanel>& PanelSlot() {
  static QPointer<TExtCharPanel> panel;
  return panel;
}

TfrmDoc* ActiveDoc() { return MDI() ? MDI()->ActiveDocument() : nullptr; }

// indexOfTopLevelItem takes a non-const pointer, hence the cast; the item is not changed. A null
// item gives -1.
int RowOf(const QTreeWidget& list, const QTreeWidgetItem* item) {
  return item ? list.indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) : -1;
}

}  // namespace

QString ExtCharInsertText(int row) {
  // The table is indexed without a check of its own below, so a row outside it leaves here with an
  // empty string.
  if (row < 0 || row >= kExtendedCharCount) return {};
  QString text = QString::fromUtf16(ExtendedChars()[static_cast<size_t>(row)].Html);
  // A text like "&copy" becomes "&copy;", while one holding ">", such as a tag, is left as it is.
  if (!text.contains(QLatin1Char('>'))) text += QLatin1Char(';');
  return text;
}

QMimeData* TExtCharList::mimeData(const QList<QTreeWidgetItem*>& items) const {
  // Qt starts no drag when it gets null from here.
  if (items.isEmpty()) return nullptr;
  const int row = RowOf(*this, items.first());
  if (row < 0) return nullptr;
  // The row's own text; the document's drop adds the ";" as a double-click does.
  return new TExtendedCharDrag(QString::fromUtf16(ExtendedChars()[static_cast<size_t>(row)].Html));
}

QStringList TExtCharList::mimeTypes() const { return {TExtendedCharDrag::MimeType()}; }

TExtCharPanel::TExtCharPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlExtChar"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QWidget(this);
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(3, 1, 3, 1);
  btnInsertExtended = new QToolButton(bar);
  btnInsertExtended->setObjectName(QStringLiteral("btnInsertExtended"));
  btnInsertExtended->setToolTip(QStringLiteral("Insert Extended Character"));
  // A single "&" would mark a shortcut letter, so "&&" shows as "&" and the "&&;" below as "&;".
  btnInsertExtended->setText(QStringLiteral("&&"));
  btnConvertExtended = new QToolButton(bar);
  btnConvertExtended->setObjectName(QStringLiteral("btnConvertExtended"));
  btnConvertExtended->setToolTip(QStringLiteral("Convert Extended Characters"));
  btnConvertExtended->setText(QStringLiteral("&&;"));
  for (QToolButton* b : {btnInsertExtended, btnConvertExtended}) {
    b->setAutoRaise(true);
    barLayout->addWidget(b);
  }
  SetCommandIcon(btnInsertExtended, QStringLiteral("bmpInsertExtended"));
  SetCommandIcon(btnConvertExtended, QStringLiteral("bmpConvertExtended"));
  barLayout->addStretch();
  layout->addWidget(bar);

  lvExtChar = new TExtCharList(this);
  lvExtChar->setObjectName(QStringLiteral("lvExtChar"));
  lvExtChar->setRootIsDecorated(false);
  lvExtChar->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvExtChar->setDragEnabled(true);
  lvExtChar->setDragDropMode(QAbstractItemView::DragOnly);
  lvExtChar->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(lvExtChar, 1);

  popExtended = new QMenu(this);
  popExtended->setObjectName(QStringLiteral("popExtended"));
  mnuInsertExtended = popExtended->addAction(QStringLiteral("&Insert Extended Character into Document"));
  mnuInsertExtended->setObjectName(QStringLiteral("mnuInsertExtended"));
  connect(mnuInsertExtended, &QAction::triggered, this, &TExtCharPanel::lvExtCharDblClick);
  connect(popExtended, &QMenu::aboutToShow, this, &TExtCharPanel::popExtendedPopup);
  connect(lvExtChar, &QWidget::customContextMenuRequested, this,
          [this](QPoint at) { popExtended->popup(lvExtChar->viewport()->mapToGlobal(at)); });
  // The lambda drops the signal's item and column; the handler reads the list's current item
  // instead.
  connect(lvExtChar, &QTreeWidget::itemDoubleClicked, this, [this] { lvExtCharDblClick(); });
  connect(btnInsertExtended, &QToolButton::clicked, this, &TExtCharPanel::lvExtCharDblClick);
  FillExtCharList();
}

void TExtCharPanel::FillExtCharList() {
  lvExtChar->clear();
  lvExtChar->setHeaderLabels({QStringLiteral("Character"), QStringLiteral("HTML"), QStringLiteral("Description")});
  QList<QTreeWidgetItem*> rows;
  // Table order must be kept: sorting or skipping entries here would make RowOf point at the wrong
  // character.
  for (const TExtendedChar& row : ExtendedChars())
    rows << new QTreeWidgetItem(QStringList{QString(QChar(row.Char)), QString::fromUtf16(row.Html),
                                            QString::fromLatin1(row.Description)});
  lvExtChar->addTopLevelItems(rows);
  lvExtChar->header()->resizeSections(QHeaderView::ResizeToContents);
  // A row is current from the start, so the insert button works without a click first. The table
  // must hold at least one entry for first() to be valid.
  lvExtChar->setCurrentItem(rows.first());
}

void TExtCharPanel::lvExtCharDblClick() {
  TfrmDoc* doc = ActiveDoc();
  const int row = RowOf(*lvExtChar, lvExtChar->currentItem());
  // The row test comes before currentItem() is used, because a row of -1 covers the case of no
  // current item. A current row can also be unselected, and then nothing is inserted.
  if (!doc || row < 0 || !lvExtChar->currentItem()->isSelected()) return;
  doc->InsertTextAt(ExtCharInsertText(row), doc->GetSelStart());
}

void TExtCharPanel::popExtendedPopup() {
  const QTreeWidgetItem* item = lvExtChar->currentItem();
  // These are the same conditions that lvExtCharDblClick tests, so an enabled item has something
  // to insert.
  mnuInsertExtended->setEnabled(ActiveDoc() && item && item->isSelected());
}

TExtCharPanel* ExtCharPanel() { return PanelSlot(); }

void InstallExtCharPanel(TfrmMain& main) {
  // The filler keeps a reference to main, which therefore has to outlive the registration and the
  // panel's button.
  SetResourcePanelFiller(TResourcePanel::ExtChar, [&main](TToolPanel& tool) {
    auto* panel = new TExtCharPanel(&tool);
    // The button triggers the main window's own command, and does nothing if the command list or
    // that command is absent. With the panel as context, the connection ends when the panel is
    // deleted.
    QObject::connect(panel->btnConvertExtended, &QToolButton::clicked, panel, [&main] {
      if (main.Commands)
        if (QAction* convert = main.Commands->Item(QStringLiteral("mnuFormatExt"))) convert->trigger();
    });
    PanelSlot() = panel;
  });
}

}  // namespace tabrix
