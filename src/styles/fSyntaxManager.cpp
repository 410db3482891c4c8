/*
 * Runs a modal dialog for editing a syntax file: one page holds a tree of the file's tags beside a
 * tree of templates, the other a table of named colours. The data lives in model_; the trees are
 * views of it, filled level by level as nodes open, and a node is known to the model by its path
 * of names. Both trees share one set of edit fields. fileActive_ says which tree the fields serve,
 * mode_ says whether btnOk updates the selection or adds something, and filling_ mutes tree and
 * type handlers while code changes the widgets. The pages stay disabled until a file is started or
 * loaded.
 */
#include "styles/fSyntaxManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/HETreeView.h"
#include "common/uColourControls.h"
#include "common/uFileDialogs.h"
#include "common/uHelpContext.h"
#include "common/uUIChores.h"
#include "common/uWizardDefault.h"
#include "components/uHTMLSyntaxManager.h"
#include "panels/fTagsPanelLists.h"
#include "platform/MessageDlg.h"
#include "shell/uCommandIcons.h"
#include "shell/uPictures.h"

namespace tabrix {

namespace {

// Text of the placeholder child that gives an unfilled node its expand arrow. FindItem takes a
// node whose sole child has this text as not yet filled.
const QString kDummy = QStringLiteral("dummy");
const QString kSyntaxFilter = QStringLiteral("Syntax Files (*.stx)|*.stx");

// Push buttons in a QDialog are auto-default unless told otherwise, so Enter in a line edit could
// press one of them. That is turned off here for each button the form makes through this helper.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

// The glyph name is tried as a command icon first; if that is refused, the same name is looked up
// among the program's pictures.
QToolButton* ToolButton(QWidget* parent, const char* name, const QString& hint, const char* glyph) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(hint);
  if (!SetCommandIcon(button, QString::fromLatin1(glyph))) button->setIcon(ProgramIcon(QString::fromLatin1(glyph)));
  return button;
}

}  // namespace

// An empty templatePath selects template.stt in the syntax folder. The model is built in the
// initialiser list because the tree fill, the caption and the error check below read from it. A
// template error is reported last, over a finished form, and does not stop the dialog from
// opening.
TfrmSyntaxManager::TfrmSyntaxManager(QWidget* parent, const QString& templatePath)
    : QDialog(parent),
      model_(std::make_unique<TSyntaxFileManager>(
          templatePath.isEmpty() ? QDir(SyntaxFolder()).filePath(QStringLiteral("template.stt")) : templatePath)) {
  setObjectName(QStringLiteral("frmSyntaxManager"));
  EnterPressesTheFocusedButton(this);
  BuildForm();
  // The trees sort only once their window exists; it is made now, before
  // the first nodes go in, so that the template tree is sorted from the start.
  winId();
  FillTree(treeTemplate);
  setWindowTitle(model_->Caption());
  // Both trees sit on the disabled pages, so even the templates cannot be used until btnNewClick
  // or btnLoadClick turns editing on.
  SetEditing(false);
  if (!model_->TemplateError().isEmpty()) MessageDlg(model_->TemplateError(), mtError, mbOK);
}

TfrmSyntaxManager::~TfrmSyntaxManager() = default;

// Creates the widgets first and connects them last. The order matters: addItems on the empty
// cmbType moves its index from -1 to 0, and a handler connected by then would reach for
// btnAddValue before it exists.
void TfrmSyntaxManager::BuildForm() {
  resize(640, 520);
  auto* top = new QVBoxLayout(this);

  auto* bar = new QHBoxLayout;
  btnNew = ToolButton(this, "btnNew", QStringLiteral("New Syntax File"), "bmpNew");
  btnLoad = ToolButton(this, "btnLoad", QStringLiteral("Load Syntax File"), "bmpOpen");
  btnSave = ToolButton(this, "btnSave", QStringLiteral("Save Syntax File"), "bmpSave");
  btnSaveAs = ToolButton(this, "btnSaveAs", QStringLiteral("Save  Syntax File As"), "bmpSaveAs");
  btnExit = ToolButton(this, "btnExit", QStringLiteral("Exit"), "bmpExit");
  for (QToolButton* b : {btnNew, btnLoad, btnSave, btnSaveAs, btnExit}) bar->addWidget(b);
  bar->addStretch();
  top->addLayout(bar);

  auto* descRow = new QHBoxLayout;
  auto* descLabel = new QLabel(QStringLiteral("Syntax file description:"), this);
  txtFileDesc = new QLineEdit(this);
  txtFileDesc->setObjectName(QStringLiteral("txtFileDesc"));
  SetControlHelpContext(txtFileDesc, 342);
  descRow->addWidget(descLabel);
  descRow->addWidget(txtFileDesc, 1);
  top->addLayout(descRow);

  pages = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("pages"));
  top->addWidget(pages, 1);

  // ---- tags page
  auto* tagsPage = new QWidget(pages);
  auto* grid = new QGridLayout(tagsPage);
  lblTags = new QLabel(QStringLiteral("Syntax File Tags"), tagsPage);
  lblTags->setObjectName(QStringLiteral("lblTags"));
  treeHTML = new THETreeView(tagsPage);
  treeHTML->setObjectName(QStringLiteral("treeHTML"));
  treeTemplate = new THETreeView(tagsPage);
  treeTemplate->setObjectName(QStringLiteral("treeTemplate"));
  for (THETreeView* tree : {treeHTML, treeTemplate}) {
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // eventFilter compares against both trees and calls treeHTML->viewport(), so filters go on
    // only after both pointers are set.
    tree->installEventFilter(this);
  }
  SetControlHelpContext(treeHTML, 345);
  SetControlHelpContext(treeTemplate, 346);
  treeTemplate->setDragEnabled(true);
  treeTemplate->setDragDropMode(QAbstractItemView::DragOnly);
  treeHTML->setAcceptDrops(true);
  treeHTML->viewport()->setAcceptDrops(true);
  // Qt delivers drag and drop events for an item view to its viewport, so the filter has to sit
  // there, besides the one on the tree that watches focus.
  treeHTML->viewport()->installEventFilter(this);

  auto* fields = new QGridLayout;
  txtName = new QLineEdit(tagsPage);
  txtName->setObjectName(QStringLiteral("txtName"));
  cmbType = new QComboBox(tagsPage);
  cmbType->setObjectName(QStringLiteral("cmbType"));
  // The order of these names must match the svt constants: the combo index is compared with
  // svtEnumerated, set from ValueType and passed to the model as the type.
  cmbType->addItems(SyntaxTypeNames());
  lblType = new QLabel(QStringLiteral("Type"), tagsPage);
  txtDesc = new QPlainTextEdit(tagsPage);
  txtDesc->setObjectName(QStringLiteral("txtDesc"));
  // Tab moves on to the next control instead of putting a tab character into the description.
  txtDesc->setTabChangesFocus(true);
  chkClosing = new QCheckBox(QStringLiteral("Closing Tag Required"), tagsPage);
  chkClosing->setObjectName(QStringLiteral("chkClosing"));
  SetControlHelpContext(txtName, 349);
  SetControlHelpContext(cmbType, 350);
  SetControlHelpContext(txtDesc, 351);
  SetControlHelpContext(chkClosing, 352);
  fields->addWidget(new QLabel(QStringLiteral("Name"), tagsPage), 0, 0);
  fields->addWidget(txtName, 1, 0);
  fields->addWidget(lblType, 2, 0);
  fields->addWidget(cmbType, 3, 0);
  fields->addWidget(new QLabel(QStringLiteral("Description"), tagsPage), 4, 0);
  fields->addWidget(txtDesc, 5, 0);
  fields->addWidget(chkClosing, 6, 0);

  btnOk = Button(tagsPage, "btnOk", QStringLiteral("<< &Add"));
  btnCancel = Button(tagsPage, "btnCancel", QStringLiteral("&Cancel"));
  btnDelete = Button(tagsPage, "btnDelete", QStringLiteral("&Delete"));
  btnAddElement = Button(tagsPage, "btnAddElement", QStringLiteral("New &Tag"));
  btnAddAttrib = Button(tagsPage, "btnAddAttrib", QStringLiteral("Add Att&ribute"));
  btnAddValue = Button(tagsPage, "btnAddValue", QStringLiteral("Add Enum &Value"));
  SetControlHelpContext(btnDelete, 348);
  SetControlHelpContext(btnAddElement, 343);
  SetControlHelpContext(btnAddAttrib, 344);
  SetControlHelpContext(btnAddValue, 347);
  auto* buttons = new QGridLayout;
  buttons->addWidget(btnOk, 0, 0);
  buttons->addWidget(btnCancel, 0, 1);
  buttons->addWidget(btnDelete, 0, 2);
  buttons->addWidget(btnAddElement, 1, 0);
  buttons->addWidget(btnAddAttrib, 1, 1);
  buttons->addWidget(btnAddValue, 1, 2);
  fields->addLayout(buttons, 7, 0);

  grid->addWidget(lblTags, 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("Attribute Templates"), tagsPage), 0, 2);
  grid->addWidget(treeHTML, 1, 0);
  grid->addLayout(fields, 1, 1);
  grid->addWidget(treeTemplate, 1, 2);
  pages->addTab(tagsPage, QStringLiteral("Edit &HTML Tags"));

  // ---- colours page
  auto* coloursPage = new QWidget(pages);
  auto* colours = new QGridLayout(coloursPage);
  // FillColorGrid writes the columns in this order, and selecting or deleting a colour reads its
  // name from column 1, so a column must not be moved in one place alone.
  grdColors = new QTableWidget(1, 5, coloursPage);
  grdColors->setObjectName(QStringLiteral("grdColors"));
  grdColors->setHorizontalHeaderLabels({QStringLiteral("Color"), QStringLiteral("Name"), QStringLiteral("Red"),
                                        QStringLiteral("Green"), QStringLiteral("Blue")});
  grdColors->verticalHeader()->hide();
  grdColors->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdColors->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdColors->setSelectionMode(QAbstractItemView::SingleSelection);
  SetControlHelpContext(grdColors, 361);
  BrinColourPicker1 = ColourControls().CreateColourValue(coloursPage);
  BrinColourPicker1->setObjectName(QStringLiteral("BrinColourPicker1"));
  SetControlHelpContext(BrinColourPicker1, 357);
  txtColorName = new QLineEdit(coloursPage);
  txtColorName->setObjectName(QStringLiteral("txtColorName"));
  SetControlHelpContext(txtColorName, 358);
  btnColorAdd = Button(coloursPage, "btnColorAdd", QStringLiteral("&New"));
  btnColorDelete = Button(coloursPage, "btnColorDelete", QStringLiteral("&Delete"));
  btnColorOk = Button(coloursPage, "btnColorOk", QStringLiteral("<< &Add"));
  btnColorCancel = Button(coloursPage, "btnColorCancel", QStringLiteral("&Cancel"));
  colours->addWidget(grdColors, 0, 0, 6, 1);
  colours->addWidget(new QLabel(QStringLiteral("Color"), coloursPage), 0, 1);
  colours->addWidget(BrinColourPicker1, 1, 1);
  colours->addWidget(new QLabel(QStringLiteral("Name"), coloursPage), 2, 1);
  colours->addWidget(txtColorName, 3, 1);
  auto* colourButtons = new QHBoxLayout;
  for (QPushButton* b : {btnColorAdd, btnColorDelete, btnColorOk, btnColorCancel}) colourButtons->addWidget(b);
  colours->addLayout(colourButtons, 4, 1);
  pages->addTab(coloursPage, QStringLiteral("Edit Defined &Colors"));

  auto* footer = new QHBoxLayout;
  footer->addStretch();
  btnClose = Button(this, "btnClose", QStringLiteral("&Close"));
  btnHelp = Button(this, "btnHelp", QStringLiteral("&Help"));
  footer->addWidget(btnClose);
  footer->addWidget(btnHelp);
  top->addLayout(footer);

  connect(btnNew, &QToolButton::clicked, this, &TfrmSyntaxManager::btnNewClick);
  connect(btnLoad, &QToolButton::clicked, this, &TfrmSyntaxManager::btnLoadClick);
  connect(btnSave, &QToolButton::clicked, this, [this] { btnSaveClick(); });
  connect(btnSaveAs, &QToolButton::clicked, this, [this] { btnSaveAsClick(); });
  connect(btnExit, &QToolButton::clicked, this, &QDialog::reject);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp, &QPushButton::clicked, this, &TfrmSyntaxManager::btnHelpClick);
  // textEdited fires for the user's typing but not for setText or clear, so showing a loaded
  // description or emptying the field for a new file does not write back into the model.
  connect(txtFileDesc, &QLineEdit::textEdited, this, [this](const QString& text) { model_->SetDescription(text); });
  for (THETreeView* tree : {treeHTML, treeTemplate}) {
    // Opening a node with its arrow need not give the tree focus, so the handler makes that tree
    // the active one itself. It then replaces the placeholder, or children listed earlier, with
    // what the model holds now.
    connect(tree, &QTreeWidget::itemExpanded, this, [this, tree](QTreeWidgetItem* item) {
      if (filling_) return;
      if (tree == treeHTML) treeHTMLEnter();
      else treeTemplateEnter();
      FillChildren(item);
    });
    // Selection changes in the tree that is not active are ignored, since the shared fields show
    // the active tree's node. btnLoadClick relies on this when it preselects a template.
    connect(tree, &QTreeWidget::currentItemChanged, this, [this, tree] {
      if (!filling_ && tree == ActiveTree()) treeHTMLChange();
    });
  }
  // Cleans the name whichever way it was changed. setText enters this handler again, and the
  // nested call stops at the equality test once cleaning changes nothing. The cursor moves left by
  // the number of characters dropped: at 3 in a text cut from 5 to 4 characters it goes to 2. The
  // lower bound of 0 covers a cut larger than the cursor position.
  connect(txtName, &QLineEdit::textChanged, this, [this](const QString& text) {
    const QString clean = CleanSyntaxName(text);
    if (clean == text) return;
    const int cursor = txtName->cursorPosition() - static_cast<int>(text.size() - clean.size());
    txtName->setText(clean);
    txtName->setCursorPosition(std::max(0, cursor));
  });
  connect(cmbType, &QComboBox::currentIndexChanged, this, [this] {
    if (filling_) return;
    // An attribute being edited may take values once it is Enumerated.
    const TSyntaxPath path = PathOf(ActiveTree(), ActiveTree()->currentItem());
    // During an addition the attribute is not in the model yet and could not take values, hence
    // the test for semUpdate.
    if (mode_ == semUpdate && path.Level() == 1) btnAddValue->setEnabled(cmbType->currentIndex() == svtEnumerated);
  });
  connect(btnAddElement, &QPushButton::clicked, this, &TfrmSyntaxManager::btnAddElementClick);
  connect(btnAddAttrib, &QPushButton::clicked, this, &TfrmSyntaxManager::btnAddAttribClick);
  connect(btnAddValue, &QPushButton::clicked, this, &TfrmSyntaxManager::btnAddValueClick);
  connect(btnOk, &QPushButton::clicked, this, &TfrmSyntaxManager::btnOkClick);
  connect(btnCancel, &QPushButton::clicked, this, &TfrmSyntaxManager::btnCancelClick);
  connect(btnDelete, &QPushButton::clicked, this, &TfrmSyntaxManager::btnDeleteClick);
  connect(btnColorAdd, &QPushButton::clicked, this, &TfrmSyntaxManager::btnColorAddClick);
  connect(btnColorOk, &QPushButton::clicked, this, &TfrmSyntaxManager::btnColorOkClick);
  connect(btnColorCancel, &QPushButton::clicked, this, &TfrmSyntaxManager::btnColorCancelClick);
  connect(btnColorDelete, &QPushButton::clicked, this, &TfrmSyntaxManager::btnColorDeleteClick);
  connect(grdColors, &QTableWidget::currentCellChanged, this, [this](int row) { grdColorsSelectCell(row); });
}

// The choice follows fileActive_ and not the keyboard focus, because focus moves to the fields and
// buttons while the user still works on that tree.
THETreeView* TfrmSyntaxManager::ActiveTree() const { return fileActive_ ? treeHTML : treeTemplate; }

// Climbs from the node to its root, putting each name in front: a node "left" under "align" under
// "p" gives {"p", "align", "left"}. A null item gives a path with no names.
TSyntaxPath TfrmSyntaxManager::PathOf(const QTreeWidget* tree, const QTreeWidgetItem* item) const {
  TSyntaxPath path{tree == treeHTML ? TSyntaxTree::File : TSyntaxTree::Template, {}};
  for (; item; item = item->parent()) path.Names.prepend(item->text(0));
  return path;
}

// Sets the text sort and takes it off again, so no sort stays on while later code adds nodes.
// Whoever adds nodes therefore calls this afterwards.
void TfrmSyntaxManager::SortOnce(QTreeWidget* tree) {
  auto* sorting = qobject_cast<THETreeView*>(tree);
  if (!sorting) return;
  sorting->SetSortType(stText);
  sorting->SetSortType(stNone);
}

// Rebuilds the top level alone; a tag with children gets one placeholder instead of the real
// nodes. clear() deletes the old items, so item pointers held by a caller are dead afterwards and
// nodes must be found again by path. filling_ is false on return whatever it was on entry, so a
// caller that needs it set must set it again, as btnOkClick does.
void TfrmSyntaxManager::FillTree(THETreeView* tree) {
  filling_ = true;
  tree->clear();
  const TSyntaxTree which = tree == treeHTML ? TSyntaxTree::File : TSyntaxTree::Template;
  for (const QString& tag : model_->Children({which, {}})) {
    auto* item = new QTreeWidgetItem(tree, {tag});
    if (!model_->Children({which, {tag}}).isEmpty()) new QTreeWidgetItem(item, {kDummy});
  }
  SortOnce(tree);
  filling_ = false;
}

// Replaces the node's children with the model's current ones. The earlier value of filling_ is put
// back because this runs both from an expansion by the user, with it off, and through FindItem
// inside btnOkClick's muted section, where switching it off would let the following expansions run
// their handler.
void TfrmSyntaxManager::FillChildren(QTreeWidgetItem* item) {
  const bool wasFilling = filling_;
  filling_ = true;
  const TSyntaxPath path = PathOf(item->treeWidget(), item);
  qDeleteAll(item->takeChildren());
  for (const QString& name : model_->Children(path)) {
    auto* child = new QTreeWidgetItem(item, {name});
    TSyntaxPath childPath = path;
    childPath.Names << name;
    // Level 0 is a tag, 1 an attribute and 2 a value. Filling a tag makes level 1 nodes, which get
    // a placeholder if they have values; filling an attribute makes level 2 nodes, which are
    // leaves.
    if (childPath.Level() < 2 && !model_->Children(childPath).isEmpty()) new QTreeWidgetItem(child, {kDummy});
  }
  SortOnce(item->treeWidget());
  filling_ = wasFilling;
}

// Follows the path one name per level, ignoring case, and returns null at the first name not found
// or for a path without names. It has a side effect: unfilled nodes on the way, the last one
// included, are filled, so a node can be found before the user has ever opened its parents.
QTreeWidgetItem* TfrmSyntaxManager::FindItem(const TSyntaxPath& path) {
  QTreeWidget* tree = path.Tree == TSyntaxTree::File ? treeHTML : treeTemplate;
  QTreeWidgetItem* found = nullptr;
  for (const QString& name : path.Names) {
    QTreeWidgetItem* next = nullptr;
    const int count = found ? found->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < count && !next; ++i) {
      QTreeWidgetItem* child = found ? found->child(i) : tree->topLevelItem(i);
      if (child->text(0).compare(name, Qt::CaseInsensitive) == 0) next = child;
    }
    if (!next) return nullptr;
    if (next->childCount() == 1 && next->child(0)->text(0) == kDummy) FillChildren(next);
    found = next;
  }
  return found;
}

// Makes the node current with the handlers muted, then loads the fields once. treeHTMLChange reads
// the active tree, so the path has to belong to that tree; callers that may come from the other
// one call treeHTMLEnter first. A path that is not found leaves the tree with no current node.
void TfrmSyntaxManager::Select(const TSyntaxPath& path) {
  QTreeWidget* tree = path.Tree == TSyntaxTree::File ? treeHTML : treeTemplate;
  QTreeWidgetItem* item = FindItem(path);
  filling_ = true;
  // The muted expansion handler does not fill these parents, but FindItem has already done so.
  for (QTreeWidgetItem* up = item ? item->parent() : nullptr; up; up = up->parent()) up->setExpanded(true);
  tree->setCurrentItem(item);
  filling_ = false;
  treeHTMLChange();
}

void TfrmSyntaxManager::SetEditing(bool on) {
  txtFileDesc->setEnabled(on);
  pages->setEnabled(on);
  lblTags->setEnabled(on);
  btnSave->setEnabled(on);
  btnSaveAs->setEnabled(on);
}

// Does nothing if the file tree is already active. Without that test, focus coming back to the
// tree would reach treeHTMLChange and throw away an addition in progress. Code that needs the full
// refresh sets fileActive_ to false first.
void TfrmSyntaxManager::treeHTMLEnter() {
  if (fileActive_) return;
  fileActive_ = true;
  btnAddElement->setText(QStringLiteral("New &Tag"));
  btnOk->setText(QStringLiteral("<< &Add"));
  treeHTML->setFrameShadow(QFrame::Sunken);
  treeTemplate->setFrameShadow(QFrame::Plain);
  treeHTMLChange();
}

// The counterpart for templates. The closing tag option applies to tags of the file alone, so it
// is cleared and switched off here, and StartAddition keeps it off for a new template.
void TfrmSyntaxManager::treeTemplateEnter() {
  if (!fileActive_) return;
  fileActive_ = false;
  btnAddElement->setText(QStringLiteral("New &Template"));
  btnOk->setText(QStringLiteral("&Add >>"));
  chkClosing->setChecked(false);
  chkClosing->setEnabled(false);
  treeTemplate->setFrameShadow(QFrame::Sunken);
  treeHTML->setFrameShadow(QFrame::Plain);
  treeHTMLChange();
}

// Loads the shared fields from the active tree's current node, for either tree despite the name,
// and sets which buttons apply at that level. It also returns mode_ to semUpdate, so calling it
// ends an addition that was under way and drops what was typed.
void TfrmSyntaxManager::treeHTMLChange() {
  QTreeWidget* tree = ActiveTree();
  QTreeWidgetItem* item = tree->currentItem();
  const TSyntaxPath path = PathOf(tree, item);
  const int level = path.Level();
  const TSyntaxObject object = model_->Object(path);
  filling_ = true;
  txtName->setText(item ? item->text(0) : QString());
  txtName->setEnabled(item != nullptr);
  txtDesc->setPlainText(object.Description);
  // -1 leaves the combo blank for nodes that are not attributes. This must come before btnAddValue
  // is set below, which reads the index back.
  cmbType->setCurrentIndex(level == 1 ? object.ValueType : -1);
  chkClosing->setChecked(level == 0 && object.ClosingRequired);
  filling_ = false;
  const bool file = tree == treeHTML;
  chkClosing->setEnabled(file && level == 0);
  btnAddElement->setEnabled(true);
  btnAddAttrib->setEnabled(level == 0);
  btnAddValue->setEnabled(level == 1 && cmbType->currentIndex() == svtEnumerated);
  cmbType->setEnabled(level == 1);
  lblType->setEnabled(level == 1);
  btnDelete->setEnabled(item != nullptr);
  btnOk->setEnabled(item != nullptr);
  btnOk->setText(item ? QStringLiteral("Update") : (file ? QStringLiteral("<< &Add") : QStringLiteral("&Add >>")));
  btnCancel->setEnabled(false);
  txtDesc->setEnabled(item != nullptr);
  mode_ = semUpdate;
}

void TfrmSyntaxManager::SetAddCaption() {
  btnOk->setText(fileActive_ ? QStringLiteral("<< &Add") : QStringLiteral("&Add >>"));
}

// Empties the fields for something new but leaves the tree's selection alone: btnOkClick passes
// that selection to the model along with the mode. Nothing is added to the model here, so
// cancelling needs no undo.
void TfrmSyntaxManager::StartAddition(int mode) {
  mode_ = mode;
  filling_ = true;
  txtName->clear();
  txtDesc->clear();
  // A new attribute starts out as svtVoid; tags and values have no type, so the combo is blank.
  cmbType->setCurrentIndex(mode == semNewAttribute ? svtVoid : -1);
  filling_ = false;
  chkClosing->setChecked(false);
  chkClosing->setEnabled(mode == semNewTag && fileActive_);
  cmbType->setEnabled(mode == semNewAttribute);
  lblType->setEnabled(mode == semNewAttribute);
  txtName->setEnabled(true);
  txtDesc->setEnabled(true);
  btnOk->setEnabled(true);
  btnCancel->setEnabled(true);
  SetAddCaption();
  txtName->setFocus();
}

void TfrmSyntaxManager::btnAddElementClick() { StartAddition(semNewTag); }
void TfrmSyntaxManager::btnAddAttribClick() { StartAddition(semNewAttribute); }
void TfrmSyntaxManager::btnAddValueClick() { StartAddition(semNewValue); }

// Reloading the current node restores its fields and puts mode_ back to semUpdate; it also sets
// btnOk again according to whether a node is selected.
void TfrmSyntaxManager::btnCancelClick() {
  btnOk->setEnabled(false);
  btnCancel->setEnabled(false);
  treeHTMLChange();
}

// Hands the fields, the selection and the mode to the model, then rebuilds the tree from the
// result instead of patching nodes. The selection is taken as a path before the call, because the
// items are deleted by the refill. After an error the tree is rebuilt only if the model names a
// different selection that exists.
void TfrmSyntaxManager::btnOkClick() {
  THETreeView* tree = ActiveTree();
  const TSyntaxPath selection = PathOf(tree, tree->currentItem());
  const TSyntaxFields fields{txtName->text(), cmbType->currentIndex(), chkClosing->isChecked(),
                             txtDesc->toPlainText()};
  const TSyntaxEditResult result = model_->Apply(mode_, selection, fields);
  if (!result.ok()) {
    // This test and the one for "Cannot change" below go by the wording of the model's messages,
    // so rewording them there changes the icon or the reset here.
    const bool plain = result.Error.endsWith(QLatin1String("already defined"));
    MessageDlg(result.Error, plain ? mtInformation : mtError, mbOK);
    if (fields.Name.trimmed().isEmpty()) txtName->setFocus();
    // Puts the node's stored values back into the fields in place of the refused ones.
    if (result.Error.startsWith(QLatin1String("Cannot change"))) btnCancelClick();
    // A change that was made but could not be written shows in the tree.
    if (!model_->Exists(result.Selection) || result.Selection == selection) return;
  }
  // Keep the expanded state of the top level while the tree is refilled.
  QStringList expanded;
  // Names are kept, not items, since FillTree deletes the items. Deeper levels are not remembered;
  // Select reopens just the parents of the resulting node.
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    if (tree->topLevelItem(i)->isExpanded()) expanded << tree->topLevelItem(i)->text(0);
  FillTree(tree);
  filling_ = true;
  // A tag that was renamed is no longer found under its old name and is skipped: with A and B open
  // and B renamed to C, A alone is reopened. FindItem fills each tag it finds, so the muted
  // expansion still shows real children.
  for (const QString& tag : expanded)
    if (QTreeWidgetItem* item = FindItem({result.Selection.Tree, {tag}})) item->setExpanded(true);
  filling_ = false;
  Select(result.Selection);
  // Has to follow Select, which enables the name through treeHTMLChange. The name stays locked
  // until the fields are next loaded or an addition starts.
  txtName->setEnabled(false);
}

void TfrmSyntaxManager::btnDeleteClick() {
  QTreeWidget* tree = ActiveTree();
  QTreeWidgetItem* item = tree->currentItem();
  if (!item) return;
  if (MessageDlg(QStringLiteral("Are you sure you want to delete ") + item->text(0) + QLatin1Char('?'),
                 mtConfirmation, mbOKCancel) != mrOk)
    return;
  // The path is built while the item is still alive, and the model is changed before the node
  // goes: removing the current node can move the selection, and the handler for that reads the
  // model.
  model_->Delete(PathOf(tree, item));
  delete item;
  treeHTMLChange();
}

// Merges the template tree's current node into the file at the target; what the drag itself
// carries is not looked at, so that node must be current beforehand. A null target, such as a drop
// on empty space, does nothing. The file tree is made active before Select, which loads the fields
// from the active tree.
void TfrmSyntaxManager::treeHTMLDragDrop(QTreeWidgetItem* target) {
  QTreeWidgetItem* source = treeTemplate->currentItem();
  if (!target || !source) return;
  TBusyCursor busy;
  const TSyntaxPath merged = model_->MergeTemplateTag(PathOf(treeHTML, target), PathOf(treeTemplate, source));
  treeHTMLEnter();
  if (merged.Names.isEmpty()) return;
  QTreeWidgetItem* tag = FindItem(merged);
  if (tag) {
    // FindItem fills just those nodes that hold a placeholder. A tag already listed, or one that
    // had no children until now, would not show the merged attributes without this.
    FillChildren(tag);
    tag->setExpanded(true);
  }
  Select(merged);
}

// Makes a tree active when it gains focus and handles drops on the file tree. Focus events are
// still passed on, while drags and drops dealt with here return true to keep the view's own
// handling from running.
bool TfrmSyntaxManager::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == treeHTML) treeHTMLEnter();
    else if (watched == treeTemplate) treeTemplateEnter();
  }
  if (watched == treeHTML->viewport()) {
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
      // The cast holds for both event types, since QDragEnterEvent derives from QDragMoveEvent.
      // source() is null when the drag began in another program, and then text is required.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (drag->source() == treeTemplate || drag->source() == treeHTML ||
          (!drag->source() && drag->mimeData()->hasText())) {
        drag->acceptProposedAction();
        return true;
      }
    } else if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      // The filter sits on the viewport, so the drop position is already in the coordinates itemAt
      // expects. The result is null over empty space.
      QTreeWidgetItem* target = treeHTML->itemAt(drop->position().toPoint());
      if (drop->source() == treeTemplate) {
        treeHTMLDragDrop(target);
      } else if (!drop->source() && drop->mimeData()->hasText()) {
        // A drop from outside the program names the template tag by its
        // path ("TAG" or "TAG/ATTRIBUTE") and lands on the file's selection.
        const TSyntaxPath source{TSyntaxTree::Template, drop->mimeData()->text().split(QLatin1Char('/'))};
        // The text "TAG/ATTRIBUTE" becomes the path {"TAG", "ATTRIBUTE"}. If no template has that
        // path, the drop changes nothing.
        if (QTreeWidgetItem* item = FindItem(source)) {
          // treeHTMLDragDrop takes its source from the current template, so the named node is made
          // current first.
          treeTemplate->setCurrentItem(item);
          treeHTMLDragDrop(target ? target : treeHTML->currentItem());
        }
      }
      drop->acceptProposedAction();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Asks before clearing whenever a file is being edited, changed or not; declining leaves
// everything as it was.
void TfrmSyntaxManager::btnNewClick() {
  if (model_->Editing() &&
      MessageDlg(QStringLiteral("Are you sure you want to clear the current HTML information?"), mtConfirmation,
                 mbOKCancel) != mrOk)
    return;
  model_->New();
  txtFileDesc->clear();
  FillTree(treeHTML);
  FillColorGrid();
  setWindowTitle(model_->Caption());
  SetEditing(true);
  // treeHTMLEnter returns at once when the file tree is already active. Clearing the flag forces
  // it through, so the captions and fields are reset for the empty tree.
  fileActive_ = false;
  treeHTMLEnter();
}

void TfrmSyntaxManager::btnLoadClick() {
  // Another file would take the place of unsaved changes.
  if (!CanClose()) return;
  TFileDialog dialog(this);
  dialog.Title = QStringLiteral("Select Syntax File");
  dialog.Filter = kSyntaxFilter;
  dialog.InitialDir = SyntaxFolder();
  dialog.WinOptions = {TOpenOption::ofHideReadOnly, TOpenOption::ofFileMustExist};
  dialog.CustomOptions = {TPTOpenOption::ptofHideReadOnly, TPTOpenOption::ptofFileMustExist};
  if (!dialog.Execute()) return;
  const QString error = model_->Load(dialog.Filename);
  // The description, caption, tree and colours are refreshed only after a load that succeeded.
  if (!error.isEmpty()) {
    MessageDlg(error, mtError, mbOK);
    return;
  }
  txtFileDesc->setText(model_->Description());
  setWindowTitle(model_->Caption());
  FillTree(treeHTML);
  FillColorGrid();
  SetEditing(true);
  // As in btnNewClick, this forces treeHTMLEnter to run in full. It has to happen before the
  // preselection below: the template's selection signal is then ignored, and Select loads the
  // fields from the file tree.
  fileActive_ = false;
  treeHTMLEnter();
  if (treeTemplate->topLevelItemCount() > 0) treeTemplate->setCurrentItem(treeTemplate->topLevelItem(0));
  if (treeHTML->topLevelItemCount() > 0) Select({TSyntaxTree::File, {treeHTML->topLevelItem(0)->text(0)}});
}

// Returns true only once the file has been written, which CanClose relies on. A file without a
// name yet goes through btnSaveAsClick, so cancelling that dialog counts as not saved.
bool TfrmSyntaxManager::btnSaveClick() {
  if (!model_->SaveRefusal().isEmpty()) {
    MessageDlg(model_->SaveRefusal(), mtError, mbOK);
    return false;
  }
  if (model_->FileName().isEmpty()) return btnSaveAsClick();
  QString error;
  if (!model_->SaveAs(model_->FileName(), &error)) {
    MessageDlg(QStringLiteral("Error saving syntax file.") + QStringLiteral("\n") + error, mtError, mbOK);
    return false;
  }
  return true;
}

// Checks for a refusal itself because its button also calls it directly. A cancelled dialog
// returns false just as a failed write does.
bool TfrmSyntaxManager::btnSaveAsClick() {
  if (!model_->SaveRefusal().isEmpty()) {
    MessageDlg(model_->SaveRefusal(), mtError, mbOK);
    return false;
  }
  TFileDialog dialog(this);
  dialog.OpenFile = false;
  dialog.Title = QStringLiteral("Save File As");
  dialog.Filter = kSyntaxFilter;
  dialog.DefaultExt = QStringLiteral("stx");
  dialog.InitialDir = SyntaxFolder();
  // Replacing another file is asked about first.
  dialog.WinOptions = kSaveWinOptions;
  dialog.CustomOptions = kSaveCustomOptions;
  if (!dialog.Execute()) return false;
  QString error;
  if (!model_->SaveAs(dialog.Filename, &error)) {
    MessageDlg(QStringLiteral("Error saving syntax file.") + QStringLiteral("\n") + error, mtError, mbOK);
    return false;
  }
  // The caption is read again since the file may now have another name.
  setWindowTitle(model_->Caption());
  return true;
}

void TfrmSyntaxManager::btnHelpClick() { ShowHelpContext(338); }

// Decides whether the current file may be given up, for closing and for loading another. Yes
// allows it only if the save succeeds, No gives up the changes, and any other answer keeps the
// form as it is.
bool TfrmSyntaxManager::CanClose() {
  if (!model_->Modified()) return true;
  switch (MessageDlg(QStringLiteral("Do you want to save the changes to this syntax file?"), mtConfirmation,
                     mbYesNoCancel)) {
    case mrYes: return btnSaveClick();
    case mrNo: return true;
    default: return false;
  }
}

// QDialog's accept and reject both end here, so the question is asked for the Exit and Close
// buttons and for Escape alike. Returning without calling the base keeps the dialog open.
void TfrmSyntaxManager::done(int result) {
  if (!CanClose()) return;
  QDialog::done(result);
}

// ---------------------------------------------------------------- colours

void TfrmSyntaxManager::FillColorGrid() {
  // Works on a copy of the model's rows and rebuilds the whole table, leaving no colour ready to
  // edit or delete. Signals are blocked so that grdColorsSelectCell does not run on a half-built
  // table.
  const std::vector<TSyntaxColourRow> rows = model_->Colours();
  const QSignalBlocker block(grdColors);
  grdColors->clearContents();
  // With no colours one blank row remains. It has no name item, which is how selecting and
  // deleting recognise that there is nothing in it.
  grdColors->setRowCount(std::max<int>(1, static_cast<int>(rows.size())));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const TSyntaxColourRow& row = rows[static_cast<size_t>(r)];
    auto* swatch = new QTableWidgetItem;
    swatch->setBackground(QColor(row.Red, row.Green, row.Blue));
    grdColors->setItem(r, 0, swatch);
    grdColors->setItem(r, 1, new QTableWidgetItem(row.Name));
    grdColors->setItem(r, 2, new QTableWidgetItem(TSyntaxColourRow::ComponentText(row.Red)));
    grdColors->setItem(r, 3, new QTableWidgetItem(TSyntaxColourRow::ComponentText(row.Green)));
    grdColors->setItem(r, 4, new QTableWidgetItem(TSyntaxColourRow::ComponentText(row.Blue)));
  }
  ClearColourControls(false);
  btnColorDelete->setEnabled(false);
}

// Passing true opens the empty controls for a new colour, false clears and locks them.
void TfrmSyntaxManager::ClearColourControls(bool enabled) {
  BrinColourPicker1->SetText(QString());
  txtColorName->clear();
  BrinColourPicker1->setEnabled(enabled);
  txtColorName->setEnabled(enabled);
  btnColorOk->setEnabled(enabled);
  btnColorCancel->setEnabled(enabled);
}

void TfrmSyntaxManager::btnColorAddClick() {
  ClearColourControls(true);
  btnColorDelete->setEnabled(false);
  txtColorName->setFocus();
}

void TfrmSyntaxManager::btnColorCancelClick() { ClearColourControls(false); }

// Without a name or a valid colour nothing happens and no message appears. If the model refuses
// the colour, the entries stay for correction; on success FillColorGrid clears and locks them.
void TfrmSyntaxManager::btnColorOkClick() {
  if (txtColorName->text().trimmed().isEmpty() || !BrinColourPicker1->IsColourValid()) return;
  const QColor colour = BrinColourPicker1->Color();
  const QString refusal = model_->AddColour(txtColorName->text(), colour.red(), colour.green(), colour.blue());
  if (!refusal.isEmpty()) {
    MessageDlg(refusal, mtInformation, mbOK);
    return;
  }
  FillColorGrid();
}

// Shows a stored colour for viewing or deletion; the controls are locked, so it cannot be changed
// in place. The row is -1 when there is no current cell. The colour comes from the model by exact
// name, not from the texts in the grid.
void TfrmSyntaxManager::grdColorsSelectCell(int row) {
  const QTableWidgetItem* name = row >= 0 ? grdColors->item(row, 1) : nullptr;
  if (!name || name->text().isEmpty()) return;
  for (const TSyntaxColourRow& entry : model_->Colours())
    if (entry.Name == name->text())
      BrinColourPicker1->SetText(ColourToHexText(QColor(entry.Red, entry.Green, entry.Blue)));
  txtColorName->setText(name->text());
  BrinColourPicker1->setEnabled(false);
  txtColorName->setEnabled(false);
  btnColorOk->setEnabled(false);
  btnColorCancel->setEnabled(false);
  btnColorDelete->setEnabled(true);
}

void TfrmSyntaxManager::btnColorDeleteClick() {
  const int row = grdColors->currentRow();
  const QTableWidgetItem* name = row >= 0 ? grdColors->item(row, 1) : nullptr;
  if (!name || name->text().isEmpty()) return;
  if (MessageDlg(QStringLiteral("Are you sure you want to delete ") + name->text() + QLatin1Char('?'), mtConfirmation,
                 mbOKCancel) != mrOk)
    return;
  // name points at an item owned by the grid, which FillColorGrid deletes, so it must not be used
  // after the refill.
  model_->DeleteColour(name->text());
  FillColorGrid();
  const int rows = grdColors->rowCount();
  // Stays on the same row, or on the new last one: after deleting row 4 of 5, four rows remain and
  // min(4, 3) gives 3. After the last colour is deleted, this is row 0, the blank one.
  grdColors->setCurrentCell(std::min(row, rows - 1), 1);
}

// The form lives on the stack, so it and its model are destroyed when the modal call returns;
// unsaved changes have to be settled before that, which done sees to.
void ShowSyntaxFileManager(QWidget* owner) {
  TfrmSyntaxManager form(owner);
  ShowModal(form);
}

}  // namespace tabrix
