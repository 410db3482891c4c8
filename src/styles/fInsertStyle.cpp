/*
 * Puts chosen library styles into the active document, as a style block or as a link to a CSS
 * file, and shows an introduction to style sheets. TInsertStyleModel holds the mode, the name
 * lists and the file name; TfrmInsert is a view over it. A button handler changes the model first
 * and then refills the widgets from it, so the lists on screen are never the source of truth. The
 * user must choose one of the two panels before OK is enabled, and OK passes the model's lists
 * through TStyleInsert to the document. The functions at the end open the dialogs modally over the
 * main window.
 */
#include "styles/fInsertStyle.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "common/uFileDialogs.h"
#include "common/uHelpContext.h"
#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "common/uUIChores.h"
#include "common/uWizardDefault.h"
#include "document/fDoc.h"
#include "document/uMDI.h"
#include "platform/MessageDlg.h"
#include "shell/fMain.h"
#include "shell/uInitialise.h"
#include "shell/uPictures.h"
#include "styles/fStyles.h"
#include "styles/uCssWriter.h"
#include "styles/uStyleSheet.h"

namespace tabrix {

namespace {

// Captions and patterns alternate, separated by bars, which makes two entries here. The open and
// the save dialogs share it.
const QString kCssFilter = QStringLiteral("Cascading Style Sheets|*.CSS|All Files|*.*");

QLabel* Text(QWidget* parent, const char* text) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setWordWrap(true);
  return label;
}

// QDialog lets a focused auto-default button take over as the default one. Turning that off leaves
// the default to the button that is given it explicitly, which is OK in TfrmInsert.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

// A button that moves styles between the two lists, by its glyph.
QPushButton* GlyphButton(QWidget* parent, const char* name, const char* glyph) {
  QPushButton* button = Button(parent, name, QString());
  button->setIcon(ProgramIcon(QLatin1String(glyph)));
  return button;
}

// Sorting applies to the display only, so a row number here need not match the index in the
// model's list. Several rows can be selected and moved at once.
QListWidget* List(QWidget* parent, const char* name) {
  auto* list = new QListWidget(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setSortingEnabled(true);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  return list;
}

// Returns names instead of rows because the sorted widget and the model's list may be in different
// orders.
QStringList Selected(const QListWidget* list) {
  QStringList names;
  for (const QListWidgetItem* item : list->selectedItems()) names << item->text();
  return names;
}

// Clearing also drops the selection, so after a refill nothing is selected in that list.
void Fill(QListWidget* list, const QStringList& names) {
  list->clear();
  list->addItems(names);
}

/// A panel of two lists with the add and remove buttons between them.
QHBoxLayout* ListPair(QWidget* panel, const char* left, QListWidget* available, QPushButton* add,
                      QPushButton* remove, const char* right, QListWidget* current) {
  // The layout starts without a parent; the caller has to add it to the panel's own layout.
  auto* row = new QHBoxLayout;
  auto* a = new QVBoxLayout;
  a->addWidget(new QLabel(QString::fromLatin1(left), panel));
  a->addWidget(available);
  auto* buttons = new QVBoxLayout;
  buttons->addStretch();
  buttons->addWidget(add);
  buttons->addWidget(remove);
  buttons->addStretch();
  auto* c = new QVBoxLayout;
  c->addWidget(new QLabel(QString::fromLatin1(right), panel));
  c->addWidget(current);
  // Equal stretch gives both lists the same width, while the button column between them keeps its
  // natural size.
  row->addLayout(a, 1);
  row->addLayout(buttons);
  row->addLayout(c, 1);
  return row;
}

// Null when there is no MDI object, so callers must test the result.
TfrmDoc* ActiveDocument() { return MDI() ? MDI()->ActiveDocument() : nullptr; }

}  // namespace

// ---------------------------------------------------------------- the model

void TInsertStyleModel::ChooseDocument(const QString& page) {
  // Current is replaced, not extended: it starts with the styles the page already names, so Finish
  // later passes those on together with the additions, less whatever was removed. Choosing the
  // panel again would discard unsaved changes to the list.
  Mode = imDocument;
  Available = ListStyles();
  Current = ListDocumentStyles(page);
}

void TInsertStyleModel::ChooseLink() {
  // Css and FileName are left as they are, so only the offered styles are refreshed.
  Mode = imLink;
  Available = ListStyles();
}

// The test runs against the growing list, so a name repeated in names is added once too: {a} with
// {a, b, b} becomes {a, b}. New names go to the end and the comparison is case-sensitive.
void TInsertStyleModel::AddNames(QStringList& list, const QStringList& names) {
  for (const QString& name : names)
    if (!list.contains(name)) list << name;
}

// Takes out every equal entry; a name that the list does not hold changes nothing.
void TInsertStyleModel::RemoveNames(QStringList& list, const QStringList& names) {
  for (const QString& name : names) list.removeAll(name);
}

// On failure FileName and Css keep their old values, so the caller can redisplay the model as it
// was. The error pointer may be null.
bool TInsertStyleModel::OpenCss(const QString& path, QString* error) {
  QString text;
  if (!LoadTextFile(path, text)) {
    if (error) *error = QStringLiteral("Cannot read ") + path;
    return false;
  }
  FileName = path;
  // The file's styles replace the list, so names added before the file was opened are dropped.
  Css = FindNamedStyles(text);
  return true;
}

// There are two ways to get false. When CompileCode gives no text, error is left untouched and
// SaveCssFile is not called; otherwise the result and the reason come from SaveCssFile. The new
// file name is kept in either case, since it is set first.
bool TInsertStyleModel::SaveCss(const QString& path, QString* error) {
  FileName = path;
  TStyleInsert insert;
  insert.CssStyles = Css;
  const std::optional<QString> text = insert.CompileCode();
  if (!text) return false;
  return SaveCssFile(path, *text, error);
}

// Both lists are handed over, and Mode alone decides which insertion runs. With imNone the
// document is not touched and the result is false.
bool TInsertStyleModel::Finish(TfrmDoc* doc) {
  TStyleInsert insert;
  insert.DocumentStyles = Current;
  insert.CssStyles = Css;
  insert.CssFileName = FileName;
  if (Mode == imLink) return insert.InsertLink(doc);
  if (Mode == imDocument) return insert.InsertStyle(doc);
  return false;
}

// ---------------------------------------------------------------- the form

TfrmInsert::TfrmInsert(TfrmDoc* doc, QWidget* parent) : QDialog(parent), doc_(doc) {
  // The widgets belong to the dialog through their parents, while doc_ is only borrowed and must
  // stay alive as long as the dialog does.
  setObjectName(QStringLiteral("frmInsert"));
  EnterPressesTheFocusedButton(this);
  setWindowTitle(QStringLiteral("Insert Style Sheet"));
  resize(520, 360);
  auto* top = new QVBoxLayout(this);
  // Holds three pages of which one is visible: the menu first, then the document or the link panel
  // once Show switches to it.
  panels = new QStackedWidget(this);
  top->addWidget(panels, 1);

  panMenu = new QWidget(panels);
  panMenu->setObjectName(QStringLiteral("panMenu"));
  auto* menu = new QVBoxLayout(panMenu);
  menu->addWidget(Text(panMenu,
                       "Once you have created your Styles, you need to either insert a Style into the current "
                       "document, or insert a link to a Cascading Style Sheet into the current document "));
  auto* insertGroup = new QGroupBox(QStringLiteral("Insert a Style into the current document "), panMenu);
  auto* insertRow = new QHBoxLayout(insertGroup);
  insertRow->addWidget(Text(insertGroup,
                            "If you intend to use the styles you have created for a single HTML document, then you "
                            "should select this option. "),
                       1);
  btnInsert = Button(insertGroup, "btnInsert", QStringLiteral("&Insert Style"));
  insertRow->addWidget(btnInsert);
  menu->addWidget(insertGroup);
  auto* linkGroup =
      new QGroupBox(QStringLiteral("Insert a link to a Cascading Style Sheet  into the current document"), panMenu);
  auto* linkRow = new QHBoxLayout(linkGroup);
  linkRow->addWidget(Text(linkGroup,
                          "If you intend to use the styles you have created with multiple HTML documents, then you "
                          "should select this option. "),
                     1);
  btnLink = Button(linkGroup, "btnLink", QStringLiteral("Insert &Link"));
  linkRow->addWidget(btnLink);
  menu->addWidget(linkGroup);
  menu->addStretch();
  panels->addWidget(panMenu);

  panMain = new QWidget(panels);
  panMain->setObjectName(QStringLiteral("panMain"));
  auto* main = new QVBoxLayout(panMain);
  lstStyles = List(panMain, "lstStyles");
  lstCurrentStyles = List(panMain, "lstCurrentStyles");
  btnAdd = GlyphButton(panMain, "btnAdd", "bmpAddStyle");
  btnRemove = GlyphButton(panMain, "btnRemove", "bmpRemoveStyle");
  main->addLayout(ListPair(panMain, "Available Styles ", lstStyles, btnAdd, btnRemove, "Current Styles in Document",
                           lstCurrentStyles),
                  1);
  main->addWidget(Text(panMain,
                       "Insert the Style that you want to be available in the current document by selecting them "
                       "from the available Styles that you have created previously. "));
  panels->addWidget(panMain);

  panLink = new QWidget(panels);
  panLink->setObjectName(QStringLiteral("panLink"));
  auto* link = new QVBoxLayout(panLink);
  lstLinkStyles = List(panLink, "lstLinkStyles");
  lstCSS = List(panLink, "lstCSS");
  btnLinkAdd = GlyphButton(panLink, "btnLinkAdd", "bmpAddStyle");
  btnLinkRemove = GlyphButton(panLink, "btnLinkRemove", "bmpRemoveStyle");
  link->addLayout(ListPair(panLink, "Available Styles ", lstLinkStyles, btnLinkAdd, btnLinkRemove,
                           "Current Styles in CSS file", lstCSS),
                  1);
  auto* fileRow = new QHBoxLayout;
  auto* fileLabel = new QLabel(QStringLiteral("&File : "), panLink);
  editFilename = new QLineEdit(panLink);
  editFilename->setObjectName(QStringLiteral("editFilename"));
  fileLabel->setBuddy(editFilename);
  btnOpen = Button(panLink, "btnOpen", QStringLiteral("&Open"));
  btnSave = Button(panLink, "btnSave", QStringLiteral("&Save"));
  fileRow->addWidget(fileLabel);
  fileRow->addWidget(editFilename, 1);
  fileRow->addWidget(btnOpen);
  fileRow->addWidget(btnSave);
  link->addLayout(fileRow);
  link->addWidget(Text(panLink,
                       "Insert the styles that you want to be available to multiple documents, by selecting from  "
                       "the available styles that you have created previously, and save them to an external CSS "
                       "file."));
  panels->addWidget(panLink);

  auto* footer = new QHBoxLayout;
  footer->addStretch();
  btnOk = Button(this, "btnOk", QStringLiteral("&OK"));
  btnOk->setDefault(true);
  // Nothing has been chosen yet, so OK starts disabled; Show enables it from the model's mode.
  btnOk->setEnabled(false);
  btnCancel = Button(this, "btnCancel", QStringLiteral("&Cancel"));
  btnHelp = Button(this, "btnHelp", QStringLiteral("&Help"));
  for (QPushButton* b : {btnOk, btnCancel, btnHelp}) footer->addWidget(b);
  top->addLayout(footer);

  connect(btnInsert, &QPushButton::clicked, this, &TfrmInsert::btnInsertClick);
  connect(btnLink, &QPushButton::clicked, this, &TfrmInsert::btnLinkClick);
  connect(btnAdd, &QPushButton::clicked, this, &TfrmInsert::btnAddClick);
  connect(btnRemove, &QPushButton::clicked, this, &TfrmInsert::btnRemoveClick);
  connect(btnLinkAdd, &QPushButton::clicked, this, &TfrmInsert::btnLinkAddClick);
  connect(btnLinkRemove, &QPushButton::clicked, this, &TfrmInsert::btnlinkRemoveClick);
  connect(btnOpen, &QPushButton::clicked, this, &TfrmInsert::btnOpenClick);
  connect(btnSave, &QPushButton::clicked, this, &TfrmInsert::btnSaveClick);
  connect(btnOk, &QPushButton::clicked, this, &TfrmInsert::btnOkClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp, &QPushButton::clicked, this, &TfrmInsert::btnHelpClick);
  // textEdited fires for typing but not for setText, so showing the model's name in the edit does
  // not write it back. Typing changes only the name in the model; it neither opens nor saves a
  // file.
  connect(editFilename, &QLineEdit::textEdited, this, [this](const QString& text) { Model.FileName = text; });
  panels->setCurrentWidget(panMenu);
}

// Carries the model to the widgets, never the other way. Handlers must therefore set the mode and
// lists before calling it. With imNone neither branch runs and the menu page stays.
void TfrmInsert::Show() {
  btnOk->setEnabled(Model.OkEnabled());
  if (Model.Mode == TInsertStyleModel::imDocument) {
    Fill(lstStyles, Model.Available);
    Fill(lstCurrentStyles, Model.Current);
    panels->setCurrentWidget(panMain);
  } else if (Model.Mode == TInsertStyleModel::imLink) {
    Fill(lstLinkStyles, Model.Available);
    Fill(lstCSS, Model.Css);
    editFilename->setText(Model.FileName);
    panels->setCurrentWidget(panLink);
  }
}

void TfrmInsert::btnInsertClick() {
  // Without a document the page counts as empty text.
  Model.ChooseDocument(doc_ ? doc_->Text() : QString());
  Show();
}

void TfrmInsert::btnLinkClick() {
  Model.ChooseLink();
  Show();
}

// The left list is not reduced by what was added, so the same style can be picked again; AddNames
// then ignores it. Only the right list needs refilling.
void TfrmInsert::btnAddClick() {
  TInsertStyleModel::AddNames(Model.Current, Selected(lstStyles));
  Fill(lstCurrentStyles, Model.Current);
}

// The names are taken from the right list here, the one that is being shortened. Available still
// offers them, so a removed style can be added back.
void TfrmInsert::btnRemoveClick() {
  TInsertStyleModel::RemoveNames(Model.Current, Selected(lstCurrentStyles));
  Fill(lstCurrentStyles, Model.Current);
}

// Works on Css, not Current: the two panels keep separate selections, and this one reaches a file
// only when it is saved.
void TfrmInsert::btnLinkAddClick() {
  TInsertStyleModel::AddNames(Model.Css, Selected(lstLinkStyles));
  Fill(lstCSS, Model.Css);
}

void TfrmInsert::btnlinkRemoveClick() {
  TInsertStyleModel::RemoveNames(Model.Css, Selected(lstCSS));
  Fill(lstCSS, Model.Css);
}

void TfrmInsert::btnOpenClick() {
  TFileDialog dialog(this);
  dialog.Filter = kCssFilter;
  dialog.DefaultExt = QStringLiteral("css");
  dialog.WinOptions = {TOpenOption::ofHideReadOnly, TOpenOption::ofPathMustExist, TOpenOption::ofFileMustExist};
  dialog.CustomOptions = {TPTOpenOption::ptofHideReadOnly, TPTOpenOption::ptofPathMustExist,
                          TPTOpenOption::ptofFileMustExist};
  if (!dialog.Execute()) return;
  QString error;
  if (!Model.OpenCss(dialog.Filename, &error)) MessageDlg(error, mtError, mbOK);
  // Runs after a failed read as well, and then shows the unchanged file name and styles again.
  Show();
}

void TfrmInsert::btnSaveClick() {
  TFileDialog dialog(this);
  // Turns the shared file dialog into a save dialog, which is why the options below ask before
  // overwriting instead of requiring an existing file.
  dialog.OpenFile = false;
  dialog.Filter = kCssFilter;
  dialog.DefaultExt = QStringLiteral("CSS");
  dialog.WinOptions = {TOpenOption::ofOverwritePrompt, TOpenOption::ofHideReadOnly, TOpenOption::ofPathMustExist};
  dialog.CustomOptions = kSaveCustomOptions;
  if (!dialog.Execute()) return;
  QString error;
  // An empty error means that no text could be compiled, and no message is shown here for that
  // case.
  if (!Model.SaveCss(dialog.Filename, &error) && !error.isEmpty()) MessageDlg(error, mtError, mbOK);
  // SaveCss stores the chosen name before it writes, so the edit shows that name even after a
  // failure.
  editFilename->setText(Model.FileName);
}

void TfrmInsert::btnOkClick() {
  // The handler is public and can be called while the button is disabled, so the mode is checked
  // again. The insertion comes before accept, while the dialog is still open.
  if (!Model.OkEnabled()) return;
  Model.Finish(doc_);
  accept();
}

void TfrmInsert::btnHelpClick() { ShowHelpContext(652); }

// ---------------------------------------------------------- the introduction

TfrmStyleIntro::TfrmStyleIntro(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmStyleIntro"));
  EnterPressesTheFocusedButton(this);
  setWindowTitle(QStringLiteral("Style Sheets"));
  auto* top = new QHBoxLayout(this);
  imgWizard = new TWizardPicture(this);
  imgWizard->setObjectName(QStringLiteral("imgWizard"));
  imgWizard->setFixedSize(150, 260);
  top->addWidget(imgWizard);
  auto* right = new QVBoxLayout;
  // The label does not wrap, so these entries are the lines as displayed; the two empty strings
  // become the blank lines between paragraphs.
  const QStringList lines = {
      QStringLiteral("The process of adding style sheets to your web "),
      QStringLiteral("pages is done in three stages. "),
      QString(),
      QStringLiteral("Firstly by creating your own styles and applying "),
      QStringLiteral("them to tags or class definitions in the \"Edit Styles\" "),
      QStringLiteral("option (this current  dialogue), then adding styles "),
      QStringLiteral("to the current web in the \"Add Styles\" dialogue."),
      QString(),
      QStringLiteral("Finally, once you have inserted styles into a "),
      QStringLiteral("document you can apply them to selected text "),
      QStringLiteral("using the drop down selection box on the"),
      QStringLiteral("Style Sheet toolbar. ")};
  auto* text = new QLabel(lines.join(QLatin1Char('\n')), this);
  text->setObjectName(QStringLiteral("lblText"));
  right->addWidget(text);
  auto* warning = new QLabel(QStringLiteral("Warning : Many options in the current Style Sheet \nSpecification are "
                                            "not yet supported by HTML \nviewers."),
                             this);
  warning->setObjectName(QStringLiteral("lblWarning"));
  right->addWidget(warning);
  chkDontShow = new QCheckBox(QStringLiteral("&Don't show me this screen again."), this);
  chkDontShow->setObjectName(QStringLiteral("chkDontShow"));
  right->addWidget(chkDontShow);
  btnOk = new QPushButton(QStringLiteral("&OK"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setDefault(true);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  right->addWidget(btnOk, 0, Qt::AlignRight);
  top->addLayout(right, 1);
}

// Every way of closing passes through here, so the choice is stored on Escape as well as on OK.
// The box states the opposite of the option: ticked stores false, unticked stores true. It starts
// unticked, so closing the dialog untouched stores true.
void TfrmStyleIntro::done(int result) {
  TabrixOptions().SetStyles(!chkDontShow->isChecked());
  QDialog::done(result);
}

// ---------------------------------------------------------------- commands

namespace {
// The common parent of the three dialogs below, which keeps them above the main window.
QWidget* MainWindow() { return Application().frmMain; }
}  // namespace

// The form is a local object and is destroyed as soon as the modal run ends, so no state carries
// over to the next call.
void ShowStyleEditorForm() {
  TfrmStyles form(MainWindow());
  ShowModal(form);
}

// The result is not needed, because done has already stored the user's choice.
void ShowStyleIntroductionForm() {
  TfrmStyleIntro form(MainWindow());
  ShowModal(form);
}

void ShowInsertStyleForm() {
  TfrmDoc* doc = ActiveDocument();
  // With no active document the command does nothing and shows no message. Past this point the
  // form's document pointer is never null.
  if (!doc) return;
  TfrmInsert form(doc, MainWindow());
  ShowModal(form);
}

}  // namespace tabrix
