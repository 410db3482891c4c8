/*
 * Runs the toolbar customisation dialog: clicks, check marks and drops become calls on Model, and
 * the widgets are then refilled from it. FormShow must run before the dialog is shown, since it
 * loads the model and then the lists and the button row. Drags start in a palette list or on a row
 * button, reach eventFilter, and are decided by Drop, which both answers whether a drop is
 * possible and carries it out. List rows and button indexes are positions in the model's own
 * lists, so a change to those lists has to be followed by LoadLists or ShowRow.
 */
#include "styles/fCustomise.h"

#include "common/uWizardDefault.h"
#include "common/uHelpContext.h"
#include "common/uUIChores.h"
#include "components/uHTMLSyntaxManager.h"
#include "document/uMarkupInserts.h"
#include "shell/fMain.h"
#include "platform/MessageDlg.h"
#include "shell/uToolbars.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace tabrix {

namespace {

const QString kPaletteFormat = QStringLiteral("application/x-tabrix-palette");
const QString kRowFormat = QStringLiteral("application/x-tabrix-row-button");
constexpr int kHelpTopic = 165;

// A palette list whose drags carry the item's kind and stored name.
class TPaletteList : public QListWidget {
 public:
  // DragOnly keeps the palettes from taking drops themselves; items only leave them as copies for
  // the row.
  TPaletteList(TPaletteKind kind, const char* name, QWidget* parent) : QListWidget(parent), kind_(kind) {
    setObjectName(QString::fromLatin1(name));
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
  }

 protected:
  // Writes the kind's number, a blank and the stored name, which Drop takes apart again. The plain
  // text beside it holds the name alone. Single selection makes the first item the only one.
  QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override {
    if (items.isEmpty()) return nullptr;
    auto* data = new QMimeData;
    const QString name = items.first()->data(Qt::UserRole).toString();
    data->setText(name);
    data->setData(kPaletteFormat, QByteArray::number(int(kind_)) + ' ' + name.toUtf8());
    return data;
  }

 private:
  TPaletteKind kind_;
};

void FillPalette(QListWidget* list, const QStringList& captions, const QStringList& names) {
  list->clear();
  for (int i = 0; i < captions.size(); ++i) {
    auto* item = new QListWidgetItem(captions.at(i), list);
    // A caption beyond the end of names serves as its own stored name.
    item->setData(Qt::UserRole, names.value(i, captions.at(i)));
  }
}

}  // namespace

// ---------------------------------------------------------------------------

TRowButton::TRowButton(const TToolbarButton& button, int index, QWidget* parent)
    : QToolButton(parent), ButtonName(button.ButtonName), ButtonType(button.ButtonType), Index(index) {
  setObjectName(button.ButtonName);
  setAutoRaise(true);
  setToolTip(button.Hint);
  // Built-in commands show a picture; the other kinds show their caption, navy for tags and red
  // for the rest.
  if (button.ButtonType == kButtonDefined) {
    SetGlyphIcon(this, button.Glyph, button.ButtonName);
  } else {
    setText(button.Caption);
    QPalette colours = palette();
    colours.setColor(QPalette::ButtonText, button.ButtonType == kButtonTags ? QColor(0, 0, 128) : QColor(Qt::red));
    setPalette(colours);
  }
}

void TRowButton::mousePressEvent(QMouseEvent* event) {
  pressedAt_ = event->position().toPoint();
  QToolButton::mousePressEvent(event);
}

void TRowButton::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return QToolButton::mouseMoveEvent(event);
  // Dragging starts at once, as a toolbar button is not clicked here.
  setDown(false);
  auto* data = new QMimeData;
  // Button 3 travels as the text "#3" and as "3" in the row format; Drop prefers the row format
  // when both are there.
  data->setText(QLatin1Char('#') + QString::number(Index));
  data->setData(kRowFormat, QByteArray::number(Index));
  auto* drag = new QDrag(this);
  // The drag takes ownership of the data, so nothing here deletes it.
  drag->setMimeData(data);
  drag->setPixmap(grab());
  drag->exec(Qt::MoveAction);
}

// ---------------------------------------------------------------------------

TfrmCustomise::TfrmCustomise(const QList<TListedToolbar>& toolbars, QWidget* parent)
    : QDialog(parent), mainToolbars_(toolbars) {
  EnterPressesTheFocusedButton(this);
  setObjectName(QStringLiteral("frmCustomise"));
  setWindowTitle(QStringLiteral("Customize Toolbars"));

  lstToolbars = new QListWidget(this);
  lstToolbars->setObjectName(QStringLiteral("lstToolbars"));
  connect(lstToolbars, &QListWidget::itemClicked, this, &TfrmCustomise::lstToolbarsClick);
  connect(lstToolbars, &QListWidget::itemChanged, this, &TfrmCustomise::lstToolbarsClickCheck);
  btnNew = new QPushButton(QStringLiteral("&New"), this);
  btnNew->setObjectName(QStringLiteral("btnNew"));
  connect(btnNew, &QPushButton::clicked, this, &TfrmCustomise::btnNewClick);
  btnDelete = new QPushButton(QStringLiteral("&Delete"), this);
  btnDelete->setObjectName(QStringLiteral("btnDelete"));
  connect(btnDelete, &QPushButton::clicked, this, &TfrmCustomise::btnDeleteClick);
  auto* toolbarsBox = new QGroupBox(QStringLiteral("Toolbars"), this);
  auto* toolbarsLayout = new QVBoxLayout(toolbarsBox);
  toolbarsLayout->addWidget(lstToolbars);
  auto* toolbarButtons = new QHBoxLayout;
  toolbarButtons->addWidget(btnNew);
  toolbarButtons->addWidget(btnDelete);
  toolbarsLayout->addLayout(toolbarButtons);

  pgPalettes = new QTabWidget(this);
  pgPalettes->setObjectName(QStringLiteral("pgPalettes"));
  lvFunctions = new TPaletteList(TPaletteKind::Functions, "lvFunctions", this);
  lvTags = new TPaletteList(TPaletteKind::Tags, "lvTags", this);
  lvMacros = new TPaletteList(TPaletteKind::Macros, "lvMacros", this);
  lvFunctions->setIconSize(QSize(16, 16));
  pgPalettes->addTab(lvFunctions, QStringLiteral("Functions"));
  pgPalettes->addTab(lvTags, QStringLiteral("Tags"));
  pgPalettes->addTab(lvMacros, QStringLiteral("Macros"));

  lblToolbar = new QLabel(QStringLiteral("Toolbar"), this);
  lblToolbar->setObjectName(QStringLiteral("lblToolbar"));
  lblToolbar->setStyleSheet(QStringLiteral("background: #000080; color: white; padding: 2px;"));
  scrollToolbar = new QScrollArea(this);
  scrollToolbar->setObjectName(QStringLiteral("scrollToolbar"));
  scrollToolbar->setFixedHeight(52);
  // The panel is not resized by the scroll area, so ShowRow has to set its width whenever the
  // buttons change.
  scrollToolbar->setWidgetResizable(false);
  scrollToolbar->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rowPanel_ = new QWidget;
  rowPanel_->setObjectName(QStringLiteral("pnlRow"));
  rowPanel_->resize(4, 33);
  scrollToolbar->setWidget(rowPanel_);
  scrollToolbar->viewport()->setAcceptDrops(true);
  // The viewport, the panel and each row button share one filter, so a drop is handled alike
  // wherever in the strip it lands.
  scrollToolbar->viewport()->installEventFilter(this);
  rowPanel_->setAcceptDrops(true);
  rowPanel_->installEventFilter(this);
  auto* selectedBox = new QGroupBox(QStringLiteral("Selected Toolbar"), this);
  auto* selectedLayout = new QVBoxLayout(selectedBox);
  selectedLayout->addWidget(lblToolbar);
  selectedLayout->addWidget(scrollToolbar);
  auto* hintText = new QLabel(
      QStringLiteral("To add buttons to a toolbar, drag the desired function from the Buttons List onto the Selected "
                     "Toolbar. To delete buttons, right-click on the  button to remove, and select Remove Button "
                     "from the Popup Menu."),
      this);
  hintText->setWordWrap(true);
  lblNote = new QLabel(this);
  lblNote->setObjectName(QStringLiteral("lblNote"));

  popButton = new QMenu(this);
  popButton->setObjectName(QStringLiteral("popButton"));
  QAction* remove = popButton->addAction(QStringLiteral("&Remove Button"), this, &TfrmCustomise::RemoveButtonClick);
  remove->setObjectName(QStringLiteral("RemoveButton"));

  butOK = new QPushButton(QStringLiteral("&OK"), this);
  butOK->setObjectName(QStringLiteral("butOK"));
  // Enter reaches OK as the default button, subject to the handling installed by
  // EnterPressesTheFocusedButton above.
  butOK->setDefault(true);
  connect(butOK, &QPushButton::clicked, this, &QDialog::accept);
  btnHelp = new QPushButton(QStringLiteral("&Help"), this);
  btnHelp->setObjectName(QStringLiteral("btnHelp"));
  connect(btnHelp, &QPushButton::clicked, this, &TfrmCustomise::btnHelpClick);
  btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  // Goes through the overridden reject, so the button and the Escape key both reach Model.Cancel.
  connect(btnCancel, &QPushButton::clicked, this, &TfrmCustomise::reject);

  auto* top = new QHBoxLayout;
  top->addWidget(toolbarsBox, 1);
  top->addWidget(pgPalettes, 2);
  auto* footer = new QHBoxLayout;
  footer->addWidget(lblNote, 1);
  footer->addWidget(butOK);
  footer->addWidget(btnHelp);
  footer->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(selectedBox);
  layout->addWidget(hintText);
  layout->addLayout(footer);
  resize(620, 460);

  // The function palette's pictures are fixed: filled once here.
  QStringList names;
  for (const TCustomiseFunction& function : CustomiseFunctions()) names << function.Name;
  // Needs the model's captions already at construction, in the same order as CustomiseFunctions.
  // Captions past the end of names are stored under their own text.
  FillPalette(lvFunctions, Model.FunctionCaptions, names);
  // Each with the picture its button has on a bar.
  for (int i = 0; i < CustomiseFunctions().size(); ++i) {
    const TCustomiseFunction& function = CustomiseFunctions().at(i);
    // A function for which no button can be made keeps its item without a picture.
    if (const auto button = MakeToolbarButton(TPaletteKind::Functions, function.Name))
      lvFunctions->item(i)->setIcon(GlyphIcon(button->Glyph, function.Name));
  }
  // The partner programs' items after them, until showing takes them out:
  // their programs' glyphs.
  const char* const partners[] = {"bmpInteractor", "bmpLinkBot", "bmpPSP"};
  // Counts on from the last built-in function, n choosing the glyph; it stops early if the list
  // holds fewer than three further items.
  for (int i = int(CustomiseFunctions().size()), n = 0; i < lvFunctions->count() && n < 3; ++i, ++n)
    lvFunctions->item(i)->setIcon(GlyphIcon(QLatin1String(partners[n]), QString()));
}

void TfrmCustomise::FormShow(const QString& macroFile, const THTMLSyntaxLookup* tags) {
  // The model comes first, because the lists, the note and the row below are all read from it.
  Model.FormShow(mainToolbars_, macroFile, tags);
  LoadLists();
  pgPalettes->setCurrentIndex(0);
  lblNote->setText(Model.Note);
  ShowRow();
}

// Refills the lists from the model. Function items are only taken out, never added, which
// preserves the pictures set in the constructor; that loop runs backwards so that a removal does
// not shift the items still to be tested.
void TfrmCustomise::LoadLists() {
  // Setting flags and check states emits itemChanged; the flag keeps lstToolbarsClickCheck from
  // passing these back to the model as the user's changes.
  filling_ = true;
  // The function list loses the items the model dropped.
  for (int i = lvFunctions->count() - 1; i >= 0; --i)
    if (!Model.FunctionCaptions.contains(lvFunctions->item(i)->text())) delete lvFunctions->takeItem(i);
  FillPalette(lvTags, Model.Tags, Model.Tags);
  FillPalette(lvMacros, Model.Macros, Model.Macros);
  lstToolbars->clear();
  // Items are added in the model's order, so a list row is also the toolbar's index in the model.
  for (const TListedToolbar& bar : Model.Toolbars) {
    auto* item = new QListWidgetItem(bar.Caption, lstToolbars);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(bar.Shown ? Qt::Checked : Qt::Unchecked);
  }
  lstToolbars->setCurrentRow(Model.Selected);
  btnDelete->setEnabled(Model.DeleteEnabled());
  filling_ = false;
}

// Rebuilds the row from Model.Row, giving each button its position there as Index. Indexes held
// from before a change no longer name the same buttons, which is why callers change the model
// first and then come here.
void TfrmCustomise::ShowRow() {
  qDeleteAll(row_);
  row_.clear();
  for (int i = 0; i < Model.Row.size(); ++i) {
    auto* button = new TRowButton(Model.Row.at(i), i, rowPanel_);
    // Two pixels down and 29 high, which leaves two pixels free below in the panel's 33.
    button->setGeometry(Model.ButtonLeft(i), 2, Model.Row.at(i).Width, 29);
    button->setAcceptDrops(true);
    button->installEventFilter(this);
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(button, &QWidget::customContextMenuRequested, this, [this, button](const QPoint& at) {
      // popup returns at once, so the index is kept in ChosenButton for RemoveButtonClick to use
      // when the menu item is chosen.
      ChosenButton = button->Index;
      popButton->popup(button->mapToGlobal(at));
    });
    connect(button, &QToolButton::pressed, this, [this, button] { ChosenButton = button->Index; });
    button->show();
    row_.append(button);
  }
  // At least as wide as the viewport, so the space after the last button belongs to the panel.
  // With a viewport of 580, a right edge of 700 gives 704 and one of 100 gives 580.
  rowPanel_->resize(std::max(Model.GetRightMost() + 4, scrollToolbar->viewport()->width()), 33);
  lblToolbar->setText(Model.Title);
}

QList<TRowButton*> TfrmCustomise::RowButtons() const { return row_; }

// Only the row is redrawn, as choosing another toolbar changes none of the lists.
void TfrmCustomise::lstToolbarsClick(QListWidgetItem* item) {
  if (filling_ || !item) return;
  Model.Select(lstToolbars->row(item));
  ShowRow();
}

void TfrmCustomise::lstToolbarsClickCheck(QListWidgetItem* item) {
  if (filling_ || !item) return;
  Model.SetShown(lstToolbars->row(item), item->checkState() == Qt::Checked);
}

void TfrmCustomise::btnNewClick() {
  // On false neither the lists nor the row are refilled.
  if (!Model.NewToolbar()) return;
  LoadLists();
  ShowRow();
}

void TfrmCustomise::btnDeleteClick() {
  Model.DeleteToolbar();
  LoadLists();
  ShowRow();
}

void TfrmCustomise::btnHelpClick() { ShowHelpContext(kHelpTopic); }

void TfrmCustomise::RemoveButtonClick() {
  scrollToolbar->horizontalScrollBar()->setValue(0);
  Model.DeleteButton(ChosenButton);
  // Forgets the index, since the buttons after the removed one have moved up.
  ChosenButton = -1;
  ShowRow();
}

// Hides the dialog before the model cancels, then closes with the rejected result. OK goes
// straight to accept and makes no call on the model.
void TfrmCustomise::reject() {
  hide();
  Model.Cancel();
  QDialog::reject();
}

// Takes a point in the panel's coordinates; -1 means a gap or the empty part, which Drop treats as
// the end of the row.
int TfrmCustomise::ButtonAt(QPoint at) const {
  for (TRowButton* button : row_)
    if (button->geometry().contains(at)) return button->Index;
  return -1;
}

// A drop on the row: a palette item or a row button, on the empty part or
// on a button. Text alone (a drop from elsewhere) names a row button as
// "#" + index, else an item of the palette shown, else of any palette.
bool TfrmCustomise::Drop(const QMimeData* data, QPoint at, bool perform) {
  const int target = ButtonAt(at);
  int moved = -1;
  std::optional<std::pair<TPaletteKind, QString>> item;
  if (data->hasFormat(kRowFormat)) {
    moved = data->data(kRowFormat).toInt();
  } else if (data->hasFormat(kPaletteFormat)) {
    const QByteArray raw = data->data(kPaletteFormat);
    // Splits at the first blank only, so a stored name may contain blanks itself.
    const qsizetype blank = raw.indexOf(' ');
    item = std::make_pair(TPaletteKind(raw.left(blank).toInt()), QString::fromUtf8(raw.mid(blank + 1)));
  } else if (data->hasText()) {
    const QString text = data->text().trimmed();
    bool number = false;
    // "#3" gives index 3, while "#abc" fails the conversion and is looked up as an item's name
    // instead.
    const int index = text.startsWith(QLatin1Char('#')) ? text.mid(1).toInt(&number) : -1;
    if (number) {
      moved = index;
    } else {
      QList<QListWidget*> lists{lvFunctions, lvTags, lvMacros};
      const int shown = pgPalettes->currentIndex();
      // Moves the shown palette to the front and leaves the others in order: with Macros shown the
      // search runs macros, functions, tags.
      if (shown > 0) lists.move(shown, 0);
      for (QListWidget* list : lists) {
        for (int i = 0; i < list->count() && !item; ++i) {
          QListWidgetItem* candidate = list->item(i);
          // Matches either the visible caption or the stored name, with case; the stored name is
          // what goes on to the model.
          if (candidate->text().trimmed() == text || candidate->data(Qt::UserRole).toString() == text) {
            const TPaletteKind kind =
                list == lvFunctions ? TPaletteKind::Functions : (list == lvTags ? TPaletteKind::Tags : TPaletteKind::Macros);
            item = std::make_pair(kind, candidate->data(Qt::UserRole).toString());
          }
        }
        if (item) break;
      }
    }
  }
  // A negative number from the text, such as "#-1", falls past this block and is refused below, as
  // no item was set.
  if (moved >= 0) {
    // The index may come from dropped text, so it is checked against the present row before use.
    if (moved >= row_.size()) return false;
    if (!perform) return true;
    scrollToolbar->horizontalScrollBar()->setValue(0);
    // On the empty part the button goes to the end; on another button the model is given both
    // indexes.
    if (target < 0) Model.DragToEnd(moved);
    else Model.MoveButton(moved, target);
    ShowRow();
    // Done after ShowRow, because row_.last() must be the newly made button at the end.
    if (target < 0 && !row_.isEmpty()) scrollToolbar->ensureWidgetVisible(row_.last());
    return true;
  }
  if (!item) return false;
  // Checked during the drag as well, so a button that does not accept the item refuses it before
  // the release. The empty part is not tested this way.
  if (target >= 0 && !Model.ButtonAccepts(target, item->second)) return false;
  if (!perform) return true;
  if (target < 0) {
    Model.DropOnRow(item->first, item->second);
  } else {
    scrollToolbar->horizontalScrollBar()->setValue(0);
    Model.DropOnButton(item->first, item->second, target);
  }
  ShowRow();
  return true;
}

// Handles the three drag events for every widget the filter is installed on and passes the rest to
// QDialog.
bool TfrmCustomise::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
    return QDialog::eventFilter(watched, event);
  auto* widget = qobject_cast<QWidget*>(watched);
  // Drag enter and drag move events derive from QDropEvent, so one cast serves all three types.
  auto* drop = static_cast<QDropEvent*>(event);
  const QPoint point = drop->position().toPoint();
  // In the row's coordinates, which scroll within the viewport.
  QPoint inRow = point;
  // With the row scrolled 100 pixels to the left, x = 30 in the viewport is x = 130 in the row. A
  // row button's point is mapped up to the panel instead.
  if (widget == scrollToolbar->viewport()) inRow = rowPanel_->mapFrom(widget, point);
  else if (widget != rowPanel_) inRow = widget->mapTo(rowPanel_, point);
  const bool ok = Drop(drop->mimeData(), inRow, type == QEvent::Drop);
  if (ok) drop->acceptProposedAction();
  else drop->ignore();
  // Consumes the event whether accepted or ignored, so the widget's own drag handling does not
  // run.
  return true;
}

// ---------------------------------------------------------------------------

bool ShowCustomiseToolbars(const QList<TListedToolbar>& toolbars, QWidget* owner) {
  // The dialog lives for this call only, so the palettes and the row are built afresh at each
  // showing.
  TfrmCustomise dialog(toolbars, owner);
  const HTMLSyntaxManager* manager = SyntaxManager();
  // Without a syntax manager the model gets a null tag lookup.
  dialog.FormShow(MacrosFileName(), manager ? manager->TagLookup() : nullptr);
  return ShowModal(dialog) == mrOk;
}

}  // namespace tabrix
