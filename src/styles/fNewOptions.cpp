/*
 * Builds the Preferences dialog in code, fills it from the stored options and writes it back when
 * the user confirms. BuildPages creates the controls under fixed object names, and BindFields,
 * ShowFieldValues and CollectFieldValues use those names to tie them to the values held in pages_.
 * The colour samples, file filters, AutoReplace pairs and dictionaries have models of their own,
 * while the browser list lives in its tree widget. ReadOptions suspends the SCOUT settings and
 * ResumeOnce releases them, however the dialog ends. On OK, done runs WriteOptions and then
 * UpdateChanges, which passes the new settings to the open documents. The end of the code plugs
 * the dialog into the services through which the main window reaches it.
 */
#include "styles/fNewOptions.h"

#include "common/PreferencesServices.h"
#include "common/fDirList.h"
#include "common/uColourControls.h"
#include "common/uFileDialogs.h"
#include "common/uFormLabels.h"
#include "common/uHelpContext.h"
#include "common/uIntegration.h"
#include "common/uPublishText.h"
#include "common/uResourceGlyphs.h"
#include "common/uUIChores.h"
#include "common/uWizardDefault.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLTextDocument.h"
#include "document/fDoc.h"
#include "document/uDocDisplay.h"
#include "document/uDocumentServices.h"
#include "document/uMDI.h"
#include "platform/AppPaths.h"
#include "platform/MessageDlg.h"
#include "platform/PTShellList.h"
#include "platform/SpellEngine.h"
#include "scout/uScout.h"
#include "shell/fMain.h"
#include "shell/uInitialise.h"
#include "shell/uShellServices.h"
#include "styles/fFindBrowser.h"
#include "styles/uKitbagz.h"
#include "tagdialogs/uTagDialogFrame.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QAbstractButton>
#include <QShortcutEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace tabrix {

namespace {

// Runs a step; an error in it is swallowed so the next step still runs.
template <typename Step>
void Guard(Step&& step) {
  // Catches exceptions derived from std::exception; anything else still passes through. A step
  // that throws is left at that point, so what it had done before the throw stays done.
  try {
    step();
  } catch (const std::exception&) {
  }
}

// Puts a list into the store; failure gets why it could not.
void WriteList(QString& failure, const QString& what, const std::function<void()>& write) {
  // The first failure is the one kept: if both the AutoReplace list and the file filters fail, the
  // text names the AutoReplace list. A failed write does not stop the caller, so the next list
  // still gets its turn.
  try {
    write();
  } catch (const std::exception& error) {
    if (failure.isEmpty()) failure = what + QStringLiteral(" could not be stored: ") + QString::fromLocal8Bit(error.what());
  }
}

// Writes the browser list, whose save also saves what the other lists put
// in the store; the user learns when any of them could not be stored.
void ReportListsWrite(const TBrowserEntries& entries, QString failure) {
  // A failure of the browser list takes the place of an earlier one passed in, because its save is
  // the step that also carries the other lists. The user therefore sees one message, not one per
  // list.
  QString reason;
  if (!WriteBrowserList(entries, &reason)) failure = reason;
  if (!failure.isEmpty()) MessageDlg(QStringLiteral("The settings could not be written: ") + failure, mtError, mbOK);
}

// One row of the page tree. BuildPages makes the tree from these rows, SelectPage goes from the
// text to the sheet, and the Help button goes from the sheet to the help context.
struct TPageNode {
  // Shown in the tree and also the key by which SelectPage and ShowPage find the page, so two rows
  // must not share a text.
  const char* text;
  // 0 makes a top item; any other value hangs the row under the nearest level 0 row before it. The
  // first row must therefore be level 0, and moving a row can change its parent.
  int level;
  // Must equal the name given to AddSheet for that page, or the lookup in sheets_ finds nothing to
  // show.
  const char* sheet;
  // Help context opened for the page after the one for the dialog as a whole.
  int help;
};
// The tree in order, with each node's sheet and help context.
constexpr TPageNode kNodes[] = {
    {"General", 0, "tabPreferences", 370},       {"File Filters", 1, "tabFilters", 815},
    {"Environment Settings", 1, "tabEnvironment", 816}, {"Editing Window", 0, "tabEditor", 371},
    {"Appearance", 1, "tabAppearance", 372},     {"Syntax Colors", 1, "tabSyntaxColors", 373},
    {"HTML Specific", 1, "tabHTMLEdit", 374},    {"File Types", 1, "tabFileTypes", 375},
    {"Code Completion", 1, "tabCodeCompletion", 817}, {"SCOUT", 0, "tabScout", 376},
    {"Directories", 0, "tabDirectories", 377},   {"Browsers", 0, "tabBrowsers", 378},
    {"Dictionaries", 0, "tabDictionary", 379},   {"Publishing", 0, "tabPublishing", 381},
    {"AutoReplace", 1, "tabReplace", 382},
};

// What a check box turns on or off beside it.
constexpr std::pair<const char*, const char*> kEnables[] = {
    {"chkAutoSave", "txtSaveRate"},         {"chkRightM", "spinRightM"},
    {"chkCodeCompletion", "groupCodeCompletion"}, {"chkLowMem", "grpScout"},
    {"chkScoutRefresh", "numScoutRefresh"}, {"chkSize", "spinSize"},
};

// The object name is more than a label here: findChild uses it to tie a control to its preference
// field and to the kEnables pairs. Renaming a control cuts those ties without an error at compile
// time.
QString Named(QWidget* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return QLatin1String(name);
}

}  // namespace

// ---------------------------------------------------------------- the grid

TBackgroundGrid::TBackgroundGrid(QWidget* parent) : QWidget(parent) {
  // Strong focus lets the grid be reached by Tab as well as by click; without it the arrow keys
  // handled in keyPressEvent would not arrive.
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(sizeHint());
}

// Cells run from 0 to 15, and a number outside that range leaves the mark where it is. The arrow
// keys rely on this: Up from cell 3 asks for -5 and nothing happens.
void TBackgroundGrid::SetMarkedCell(int cell) {
  if (cell < 0 || cell > 15) return;
  marked_ = cell;
  update();
}

// Lays the 16 cells out as two rows of eight, so cell 10 is column 2 of row 1. The division drops
// the remainder: at a width of 163 a cell is 20 wide and the last 3 pixels belong to no cell.
QRect TBackgroundGrid::CellRect(int cell) const {
  const int w = width() / 8, h = height() / 2;
  return {(cell % 8) * w, (cell / 8) * h, w, h};
}

// Paints the cells from the same CellRect that the mouse handler tests, so what is seen and what
// can be clicked agree.
void TBackgroundGrid::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  for (int cell = 0; cell < 16; ++cell) {
    const QRect box = CellRect(cell).adjusted(1, 1, -1, -1);
    const QColor colour = ColorFromHexText(BackgroundTextOf(cell));
    painter.fillRect(box, colour);
    painter.setPen(palette().color(QPalette::Mid));
    // With a pen one pixel wide, drawRect reaches one pixel past the rectangle's right and bottom
    // edges, so the rectangle is shrunk by one to keep the frame inside the filled box.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    if (cell != marked_) continue;
    // Picks a mark that stands out from its cell: black on a lightness of 128 or more, white below
    // that.
    painter.setPen(colour.lightness() >= 128 ? Qt::black : Qt::white);
    painter.drawText(box, Qt::AlignCenter, QStringLiteral("BG"));
  }
}

// Cells do not overlap, so at most one takes the click. A click in the strip left over by
// CellRect's division changes nothing.
void TBackgroundGrid::mousePressEvent(QMouseEvent* event) {
  for (int cell = 0; cell < 16; ++cell)
    if (CellRect(cell).contains(event->position().toPoint())) SetMarkedCell(cell);
}

// Left and Right step by one and so run on between the rows: Right from cell 7 goes to cell 8. Up
// and Down step by eight, the length of a row.
void TBackgroundGrid::keyPressEvent(QKeyEvent* event) {
  const int moves[][2] = {{Qt::Key_Left, -1}, {Qt::Key_Right, 1}, {Qt::Key_Up, -8}, {Qt::Key_Down, 8}};
  for (const auto& [key, step] : moves)
    if (event->key() == key) return SetMarkedCell(marked_ + step);
  // Other keys go to the base class, which leaves them unhandled so that they travel on to the
  // dialog; Escape and Return keep working while the grid has the focus.
  QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------- the form

TfrmNewOptions::TfrmNewOptions(QWidget* parent) : QDialog(parent), pages_(TabrixOptions()) {
  setObjectName(QStringLiteral("frmNewOptions"));
  setWindowTitle(QStringLiteral("Preferences"));
  resize(556, 367);
  BuildPages();
  Guard([&] { ReadOptions(); });
  Guard([&] {
    // The signal is sent by hand and the box itself does not change. It makes the handler from
    // BindFields run, so that grpScout matches the state of chkLowMem.
    if (auto* scout = findChild<QCheckBox*>(QStringLiteral("chkLowMem"))) emit scout->toggled(scout->isChecked());
  });
  tvOptions->expandAll();
  // Wide enough for the longest page name, its indentation and a scroll bar.
  int textWidth = 0;
  for (QTreeWidgetItemIterator it(tvOptions); *it; ++it) {
    // Counts the levels of indentation in front of the text: 1 for a top item such as General, 2
    // for File Filters below it.
    int depth = 1;
    for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent()) ++depth;
    textWidth = std::max(textWidth, depth * tvOptions->indentation() +
                                        tvOptions->fontMetrics().horizontalAdvance((*it)->text(0)));
  }
  const int treeWidth = textWidth + 2 * tvOptions->frameWidth() +
                        tvOptions->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
  // Replaces the fixed 150 and 170 set in BuildPages. A computed width of 140 leaves the tree
  // between 150 and 170, while one of 200 fixes it at 200, so long names in a large font are not
  // cut off.
  tvOptions->setMinimumWidth(std::max(150, treeWidth));
  tvOptions->setMaximumWidth(std::max(170, treeWidth));
  // The tree has no current item yet, so this raises currentItemChanged and with it SelectPage for
  // General.
  tvOptions->setCurrentItem(tvOptions->topLevelItem(0));
  // A box ticked by its letter takes its state at once: the button's own
  // handling clicks it a moment later, after a Return typed straight after
  // would already have closed the dialog with the old state.
  for (QAbstractButton* box : findChildren<QAbstractButton*>())
    if (qobject_cast<QCheckBox*>(box) || qobject_cast<QRadioButton*>(box)) box->installEventFilter(this);
}

// Covers a dialog that is destroyed without passing through done, such as the one
// TPreferencesParts uses to look for browsers and never shows.
TfrmNewOptions::~TfrmNewOptions() { ResumeOnce(); }

// The counterpart of SuspendScoutSettings in ReadOptions. WriteOptions, done and the destructor
// all call it, and the flag makes sure that one resume follows one suspend.
void TfrmNewOptions::ResumeOnce() {
  if (resumed_) return;
  // Set before the call, so a resume that throws is not tried again by the next caller.
  resumed_ = true;
  Guard([] { MainWindowParts().ResumeScoutSettings(); });
}

// Makes an empty page with a header bar and puts it in both pageOptions and sheets_. The page's
// layout is a QVBoxLayout, which is what makes the casts to QBoxLayout in BuildPages valid. An
// empty text leaves out the introductory label.
QWidget* TfrmNewOptions::AddSheet(const QString& name, const QString& header, const QString& text) {
  auto* sheet = new QWidget(pageOptions);
  // ActivePage returns this name, and the Help button compares it with the sheet names in kNodes.
  sheet->setObjectName(name);
  auto* layout = new QVBoxLayout(sheet);
  auto* title = new QLabel(header, sheet);
  title->setObjectName(name + QStringLiteral("Header"));
  title->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; color: white; padding: 3px;"
                                      " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #000080, stop:1 #1084d0); }"));
  layout->addWidget(title);
  if (!text.isEmpty()) {
    auto* label = new QLabel(text, sheet);
    label->setWordWrap(true);
    layout->addWidget(label);
  }
  pageOptions->addWidget(sheet);
  sheets_.insert(name, sheet);
  return sheet;
}

// Creates the controls page by page, then the dialog's frame, then the connections. No stored
// value is read here, and colours_ is still null, which is why the colour handlers test it when
// they run. A new preference needs a control whose object name equals the control name of its
// field.
void TfrmNewOptions::BuildPages() {
  tvOptions = new QTreeWidget(this);
  Named(tvOptions, "tvOptions");
  tvOptions->setHeaderHidden(true);
  tvOptions->setMinimumWidth(150);
  tvOptions->setMaximumWidth(170);
  QTreeWidgetItem* top = nullptr;
  for (const TPageNode& node : kNodes) {
    // A child row goes under the top item made last, so the order of kNodes decides the shape of
    // the tree.
    auto* item = node.level == 0 ? new QTreeWidgetItem(tvOptions) : new QTreeWidgetItem(top);
    item->setText(0, QLatin1String(node.text));
    if (node.level == 0) top = item;
  }
  pageOptions = new QStackedWidget(this);
  Named(pageOptions, "pageOptions");

  // Returns the box so that the caller can hide it or otherwise adjust it.
  const auto check = [](QWidget* page, QLayout* layout, const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption, page);
    Named(box, name);
    layout->addWidget(box);
    return box;
  };
  const auto number = [](QWidget* page, const char* name, int max) {
    auto* edit = new QLineEdit(page);
    Named(edit, name);
    // The validator keeps letters out but does not settle the range: with a maximum of 30, a user
    // can still have 45 standing in the field. The final number comes from pages_.CommitNumber,
    // called in BindFields and CollectFieldValues.
    edit->setValidator(new QIntValidator(0, max, edit));
    edit->setMaximumWidth(80);
    return edit;
  };
  const auto labelled = [](QWidget* page, QLayout* layout, const QString& before, QWidget* control,
                           const QString& after = QString()) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(before, page);
    // The buddy makes the caption's Alt letter move the focus to the control. The Editing Window
    // page also uses it to find captions whose control is hidden.
    label->setBuddy(control);
    row->addWidget(label);
    row->addWidget(control);
    if (!after.isEmpty()) row->addWidget(new QLabel(after, page));
    row->addStretch();
    // The layout passed in must be a box layout, since the cast is not checked.
    static_cast<QBoxLayout*>(layout)->addLayout(row);
    return label;
  };
  const auto edit = [](QWidget* page, const char* name) {
    auto* box = new QLineEdit(page);
    Named(box, name);
    return box;
  };
  const auto button = [](QWidget* page, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, page);
    Named(b, name);
    return b;
  };
  const auto radios = [](QWidget* page, QLayout* layout, const char* name, const QString& title,
                         const QStringList& captions, const QStringList& names = {}) {
    auto* group = new QGroupBox(title, page);
    Named(group, name);
    auto* inner = new QVBoxLayout(group);
    for (int i = 0; i < captions.size(); ++i) {
      auto* radio = new QRadioButton(captions[i], group);
      // A button without a name of its own gets the group's name and its position, so Upper Case
      // in radTagCase is called radTagCase1. For a group that is a preference field, that position
      // is also the value read and written, so reordering the captions would change the meaning of
      // stored settings.
      radio->setObjectName(i < names.size() ? names[i] : QLatin1String(name) + QString::number(i));
      inner->addWidget(radio);
    }
    layout->addWidget(group);
    return group;
  };

  // General
  QWidget* page = AddSheet(QStringLiteral("tabPreferences"), QStringLiteral("Preferences"), QString());
  QLayout* l = page->layout();
  // A hidden box still exists under its name, so the loops over PreferenceFields can reach it like
  // a visible one.
  check(page, l, "chkSplash", QStringLiteral("Skip &Animation while loading"))->hide();
  check(page, l, "chkPreText", QStringLiteral("Insert &Text as Preformatted <PRE>"))->hide();
  check(page, l, "chkCurrDir", QStringLiteral("File Dialogs Use Current &Directory"));
  {
    // Built by hand and not with labelled, since here the check box itself stands in front of the
    // number. The pair in kEnables makes txtSaveRate follow chkAutoSave.
    auto* row = new QHBoxLayout;
    auto* autoSave = new QCheckBox(QStringLiteral("Auto&Save every"), page);
    Named(autoSave, "chkAutoSave");
    row->addWidget(autoSave);
    QWidget* rate = number(page, "txtSaveRate", 30);
    row->addWidget(rate);
    row->addWidget(BuddyLabel(page, QStringLiteral("&minutes"), rate));
    row->addStretch();
    static_cast<QBoxLayout*>(l)->addLayout(row);
  }
  check(page, l, "chkBackup", QStringLiteral("Create Backup &Files"));
  check(page, l, "chkBrowserRefresh", QStringLiteral("Refresh external &Browser Preview on save"));
  labelled(page, l, QStringLiteral("&Undo / Redo to "), number(page, "txtUndoLevel", 300), QStringLiteral("level(s) deep"));
  check(page, l, "chkNewDoc", QStringLiteral("Open &New Document on Startup"));
  check(page, l, "chkRestoreSession", QStringLiteral("&Restore last Session on Startup"));
  check(page, l, "chkDialog", QStringLiteral("File Dialogs with a File Preview Window"));
  check(page, l, "chkClipboard", QStringLiteral("Multiline Clipboard contents saved between sessions"))->hide();
  check(page, l, "chkMultiTrix", QStringLiteral("Only allow one instance of Tabrix to be run at one time (/m to override) "));
  static_cast<QBoxLayout*>(l)->addStretch();

  // File Filters
  page = AddSheet(QStringLiteral("tabFilters"), QStringLiteral("General - File Filters"),
                  QStringLiteral("Tabrix allows you to customize your File Filters. These filters can be applied to Local "
                                 "Files, Internet Files and WebSite file lists."));
  l = page->layout();
  {
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Current Filters :"), page), 0, 0);
    // Row numbers in this list are indexes into filters_, so it must show the filters in the order
    // in which filters_ holds them.
    lbFilters = new QListWidget(page);
    Named(lbFilters, "lbFilters");
    grid->addWidget(lbFilters, 1, 0, 3, 1);
    grid->addWidget(button(page, "butAddFilter", QStringLiteral("&Add")), 1, 1);
    grid->addWidget(button(page, "butRemoveFilter", QStringLiteral("&Remove")), 2, 1);
    auto* group = new QGroupBox(QStringLiteral("File Types in Current Filter"), page);
    auto* inner = new QGridLayout(group);
    inner->addWidget(new QLabel(QStringLiteral("Each File Filter can contain many File Types. Use the File Types box to "
                                               "Add or Remove File Types to the currently selected File Filter."),
                                group),
                     0, 0, 1, 2);
    // The label was made inside the call that placed it, so it is fetched back from its cell to
    // have word wrap turned on.
    qobject_cast<QLabel*>(inner->itemAtPosition(0, 0)->widget())->setWordWrap(true);
    inner->addWidget(new QLabel(QStringLiteral("Filter Description :"), group), 1, 0, 1, 2);
    txtFilterDesc = edit(group, "txtFilterDesc");
    inner->addWidget(txtFilterDesc, 2, 0, 1, 2);
    inner->addWidget(new QLabel(QStringLiteral("Filter Extensions :"), group), 3, 0, 1, 2);
    lbFilterExt = new QListWidget(group);
    Named(lbFilterExt, "lbFilterExt");
    inner->addWidget(lbFilterExt, 4, 0, 2, 1);
    inner->addWidget(button(group, "spdExtAdd", QStringLiteral("A&dd")), 4, 1);
    inner->addWidget(button(group, "spdExtRemove", QStringLiteral("Re&move")), 5, 1);
    grid->addWidget(group, 0, 2, 4, 1);
    static_cast<QBoxLayout*>(l)->addLayout(grid);
  }

  // Environment Settings
  page = AddSheet(QStringLiteral("tabEnvironment"), QStringLiteral("General - Environment Settings"), QString());
  l = page->layout();
  check(page, l, "chkBackgroundColor", QStringLiteral("Use Background Color"));
  // Holds its chosen cell itself; ShowFieldValues and CollectFieldValues copy it from and to
  // pages_.BackgroundCell outside the loop over the fields.
  colorBackground = new TBackgroundGrid(page);
  colorBackground->setObjectName(QStringLiteral("colorBackground"));
  l->addWidget(colorBackground);
  check(page, l, "chkBackgroundImage", QStringLiteral("Use Background  Image"));
  {
    auto* row = new QHBoxLayout;
    editBackgroundImage = edit(page, "editBackgroundImage");
    row->addWidget(editBackgroundImage);
    auto* choose = new QToolButton(page);
    Named(choose, "spdBackgroundImage");
    ShowResourceGlyph(choose, QStringLiteral("bmpOpen"), QStringLiteral("Browse"));
    connect(choose, &QToolButton::clicked, this, &TfrmNewOptions::spdBackgroundImageClick);
    row->addWidget(choose);
    static_cast<QBoxLayout*>(l)->addLayout(row);
  }
  // There are no sound-scheme settings to open here.
  button(page, "btnSpeed", QStringLiteral("Sounds..."))->hide();
  check(page, l, "chkSoundEffects", QStringLiteral("Tabrix Sound F&X"));
  check(page, l, "chkCursor", QStringLiteral("Animated Waiting Cursor"));
  static_cast<QBoxLayout*>(l)->addStretch();

  // Editing Window
  page = AddSheet(QStringLiteral("tabEditor"), QStringLiteral("Editing Window"), QString());
  l = page->layout();
  check(page, l, "chkDragEdit", QStringLiteral("&Drag 'n' Drop Text Editing"));
  check(page, l, "chkFields", QStringLiteral("Show Hidden &Fields"));
  labelled(page, l, QStringLiteral("Indent Si&ze"), number(page, "spinIndent", 100));
  // The field is hidden, not left out, so it can still be found by name. Its caption is hidden by
  // the loop below.
  page->findChild<QLineEdit*>(QStringLiteral("spinIndent"))->hide();
  check(page, l, "chkRightM", QStringLiteral("Show &Print Margin"));
  labelled(page, l, QStringLiteral("Print &Margin"), number(page, "spinRightM", 4096));
  labelled(page, l, QStringLiteral("Maximum &# Columns"), number(page, "spinColMax", 4096));
  page->findChild<QLineEdit*>(QStringLiteral("spinColMax"))->hide();
  // Hides the captions of the hidden fields above, so it must come after the calls that hide them.
  // It asks isHidden and not isVisible because the page itself is not on screen yet, and isVisible
  // would be false for the controls that should stay too.
  for (QLabel* label : page->findChildren<QLabel*>())
    if (label->buddy() && label->buddy()->isHidden()) label->hide();
  check(page, l, "chkSmooth", QStringLiteral("&Smooth Scrolling"));
  check(page, l, "chkIndent", QStringLiteral("Auto &Indent"));
  check(page, l, "chkWordWrap", QStringLiteral("&Word Wrap"));
  labelled(page, l, QStringLiteral("&Tab Size"), number(page, "spinTabSize", 100));
  check(page, l, "chkMaxDoc", QStringLiteral(" Open Documents Ma&ximized"));
  check(page, l, "chkPContainer", QStringLiteral("Insert <P> as co&ntainer"));
  check(page, l, "chkGutter", QStringLiteral("Show &Gutter"));
  {
    auto* group = new QGroupBox(QStringLiteral("Line Numbers"), page);
    auto* inner = new QHBoxLayout(group);
    check(group, inner, "chkLineGutter", QStringLiteral("Show"));
    auto* digits = new QComboBox(group);
    Named(digits, "cmbLineNumbers");
    digits->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    inner->addWidget(digits);
    l->addWidget(group);
  }
  check(page, l, "chkImageGutter", QStringLiteral("Show Paws"));
  static_cast<QBoxLayout*>(l)->addStretch();

  // Appearance
  page = AddSheet(QStringLiteral("tabAppearance"), QStringLiteral("Editing Window - Appearance"),
                  QStringLiteral("These options set how text will appear in the document editing window."));
  l = page->layout();
  // A swatch is a plain button until SetSwatch gives it a colour.
  const auto swatch = [](QWidget* parent, const char* name) {
    auto* b = new QToolButton(parent);
    Named(b, name);
    b->setMinimumSize(40, 20);
    b->setAutoRaise(false);
    return b;
  };
  // Left empty here; ReadOptions puts in the installed font families.
  cmbFontName = new QComboBox(page);
  Named(cmbFontName, "cmbFontName");
  labelled(page, l, QStringLiteral("&Font :"), cmbFontName);
  cmbFontSize = new QComboBox(page);
  Named(cmbFontSize, "cmbFontSize");
  labelled(page, l, QStringLiteral("&Size :"), cmbFontSize);
  lblEditorTextColour = swatch(page, "lblEditorTextColour");
  labelled(page, l, QStringLiteral("Text Color : "), lblEditorTextColour);
  lblEditorBackColour = swatch(page, "lblEditorBackColour");
  labelled(page, l, QStringLiteral("Background Color : "), lblEditorBackColour);
  {
    auto* group = new QGroupBox(QStringLiteral("Sample"), page);
    auto* inner = new QVBoxLayout(group);
    // Becomes the sample for the font and the editor colours when ReadOptions hands it, together
    // with htmlSample, to TColourPages.
    htmlAppearance = new THTMLEditView(group);
    htmlAppearance->setObjectName(QStringLiteral("htmlAppearance"));
    htmlAppearance->setMinimumHeight(60);
    inner->addWidget(htmlAppearance);
    l->addWidget(group);
  }
  l->addWidget(new QLabel(QStringLiteral("Note : Use the HTML Tags Manager to change the color of of your text including "
                                         "individual tag coloring."),
                          page));

  // Syntax Colors
  page = AddSheet(QStringLiteral("tabSyntaxColors"), QStringLiteral("Editing Window - Syntax Colors"),
                  QStringLiteral("This screen allows you to change how different text elements will appear when Syntax "
                                 "Highlighting is selected."));
  l = page->layout();
  {
    auto* group = new QGroupBox(QStringLiteral("Attributes"), page);
    auto* inner = new QGridLayout(group);
    // The index in this box is the element number passed to colours_, so its items must stay in
    // the order of ElementNames.
    cmbSyntaxElement = new QComboBox(group);
    Named(cmbSyntaxElement, "cmbSyntaxElement");
    auto* element = new QLabel(QStringLiteral("&Element: "), group);
    element->setBuddy(cmbSyntaxElement);
    inner->addWidget(element, 0, 0);
    inner->addWidget(cmbSyntaxElement, 0, 1);
    // Each swatch sits in a panel of its own, as the page's layout names them.
    const auto swatchPanel = [group](const char* name, QWidget* swatchButton) {
      auto* panel = new QFrame(group);
      panel->setObjectName(QString::fromLatin1(name));
      auto* box = new QHBoxLayout(panel);
      box->setContentsMargins(0, 0, 0, 0);
      box->addWidget(swatchButton);
      return panel;
    };
    lblTextColour = swatch(group, "lblTextColour");
    auto* textCaption = new QLabel(QStringLiteral("&Text Color:"), group);
    textCaption->setObjectName(QStringLiteral("lblSyntaxTextColour"));
    textCaption->setBuddy(lblTextColour);
    inner->addWidget(textCaption, 1, 0);
    inner->addWidget(swatchPanel("panTextAppearance", lblTextColour), 1, 1);
    lblBackColour = swatch(group, "lblBackColour");
    auto* backCaption = new QLabel(QStringLiteral("&Background Color:"), group);
    backCaption->setObjectName(QStringLiteral("lblSyntaxBackColour"));
    backCaption->setBuddy(lblBackColour);
    inner->addWidget(backCaption, 2, 0);
    inner->addWidget(swatchPanel("panBackAppearance", lblBackColour), 2, 1);
    auto* styles = new QHBoxLayout;
    const auto styleButton = [&](const char* name, const QString& glyph, const QString& said) {
      auto* b = new QToolButton(group);
      Named(b, name);
      ShowResourceGlyph(b, glyph, said);
      // Checkable, so that clicked carries the new state to StyleButtonClick and ShowElement can
      // show the stored style by checking the button.
      b->setCheckable(true);
      styles->addWidget(b);
      return b;
    };
    btnBold = styleButton("btnBold", QStringLiteral("bmpBold"), QStringLiteral("Bold"));
    btnItalic = styleButton("btnItalic", QStringLiteral("bmpItalic"), QStringLiteral("Italic"));
    btnUnderline = styleButton("btnUnderline", QStringLiteral("bmpUnderline"), QStringLiteral("Underline"));
    styles->addStretch();
    inner->addLayout(styles, 3, 0, 1, 2);
    l->addWidget(group);
  }
  {
    auto* group = new QGroupBox(QStringLiteral("Sample"), page);
    auto* inner = new QVBoxLayout(group);
    htmlSample = new THTMLEditView(group);
    htmlSample->setObjectName(QStringLiteral("htmlSample"));
    // Room for the whole sample: a click must reach every line of it.
    htmlSample->setMinimumHeight(170);
    // The filter goes on the viewport because that is the widget that receives the mouse events of
    // a scrolling view; a filter on the view itself would not see the release.
    htmlSample->viewport()->installEventFilter(this);
    inner->addWidget(htmlSample);
    l->addWidget(group);
  }

  // HTML Specific
  page = AddSheet(QStringLiteral("tabHTMLEdit"), QStringLiteral("Editing Window - HTML Specific"), QString());
  l = page->layout();
  check(page, l, "chkHighLight", QStringLiteral("&Syntax Highlighting"));
  check(page, l, "chkTagColour", QStringLiteral("&Tag Coloring"));
  check(page, l, "chkErrorTips", QStringLiteral("&Error Tooltips"));
  check(page, l, "chkCoolTips", QStringLiteral("HT&ML Tooltips"));
  check(page, l, "chkImageTips", QStringLiteral("Ima&ges as Tooltips"));
  check(page, l, "chkColorTips", QStringLiteral("Colors as Tooltips"));
  check(page, l, "chkEM", QStringLiteral("Use Emphasis Tag instead of Italic Tag"));
  check(page, l, "chkStrong", QStringLiteral("Use Strong Tag instead of Bold Tag"));
  static_cast<QBoxLayout*>(l)->addStretch();

  // File Types
  page = AddSheet(QStringLiteral("tabFileTypes"), QStringLiteral("Editing Window - File Types"), QString());
  l = page->layout();
  labelled(page, l, QStringLiteral("Default &Document Extension :"), edit(page, "txtDocExt"));
  labelled(page, l, QStringLiteral("Default &Backup Extension:"), edit(page, "txtBackExt"));
  l->addWidget(new QLabel(QStringLiteral("You will be able to edit any files with these extensions in Tabrix."), page));
  {
    auto* row = new QHBoxLayout;
    lstExtensions = new QListWidget(page);
    Named(lstExtensions, "lstExtensions");
    row->addWidget(lstExtensions);
    auto* buttons = new QVBoxLayout;
    auto* add = button(page, "butAddExt", QStringLiteral("&Add"));
    auto* remove = button(page, "butRemoveExt", QStringLiteral("&Remove"));
    SetControlHelpContext(add, 430);
    SetControlHelpContext(remove, 430);
    connect(add, &QPushButton::clicked, this, &TfrmNewOptions::butAddExtClick);
    connect(remove, &QPushButton::clicked, this, &TfrmNewOptions::butRemoveExtClick);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    row->addLayout(buttons);
    static_cast<QBoxLayout*>(l)->addLayout(row);
  }

  // Code Completion
  page = AddSheet(QStringLiteral("tabCodeCompletion"), QStringLiteral("Editing Window - Code Completion"), QString());
  l = page->layout();
  check(page, l, "chkCodeCompletion", QStringLiteral("Enable Code Completion"));
  {
    auto* group = new QGroupBox(page);
    Named(group, "groupCodeCompletion");
    auto* inner = new QVBoxLayout(group);
    // The three names are given explicitly, in the order of the captions. This group sits inside
    // groupCodeCompletion, so the handler for chkCodeCompletion enables and disables it with the
    // rest.
    auto* modes = radios(group, inner, "radCodeMode", QString(),
                         {QStringLiteral("Passive"), QStringLiteral("Active"), QStringLiteral("Tag Active")},
                         {QStringLiteral("radPassiveCode"), QStringLiteral("radActiveCode"), QStringLiteral("radTagCode")});
    modes->setFlat(true);
    inner->addWidget(new QLabel(QStringLiteral(" Code completion will only activate when Ctrl + Space is pressed."), group));
    auto* track = new QSlider(Qt::Horizontal, group);
    Named(track, "trackCode");
    // The delay runs from 500 to 5000 milliseconds in steps of 500 for the keys, but dragging can
    // give values in between. The tooltip is the place where the exact number is shown.
    track->setRange(500, 5000);
    track->setPageStep(500);
    track->setSingleStep(500);
    track->setTickInterval(500);
    track->setTickPosition(QSlider::TicksBelow);
    connect(track, &QSlider::valueChanged, track, [track](int value) { track->setToolTip(QString::number(value)); });
    labelled(group, inner, QStringLiteral("Active Delay Time : "), track, QStringLiteral("Milliseconds"));
    check(group, inner, "chkCloseTag", QStringLiteral("&Automatically Close Tags"));
    l->addWidget(group);
  }
  static_cast<QBoxLayout*>(l)->addStretch();

  // SCOUT
  page = AddSheet(QStringLiteral("tabScout"), QStringLiteral("SCOUT"),
                  QStringLiteral("Please Note: Certain system configurations experience instability when the system "
                                 "web engine is embedded within another application such as Tabrix."));
  l = page->layout();
  // Go by the caption, not by the name: when this box is ticked, grpScout is enabled.
  check(page, l, "chkLowMem", QStringLiteral("SCOUT is &enabled"));
  {
    auto* group = new QGroupBox(page);
    Named(group, "grpScout");
    auto* inner = new QVBoxLayout(group);
    auto* row = new QHBoxLayout;
    auto* refresh = new QCheckBox(QStringLiteral("Refresh SCOUT &after"), group);
    Named(refresh, "chkScoutRefresh");
    row->addWidget(refresh);
    row->addWidget(number(group, "numScoutRefresh", 60));
    row->addWidget(new QLabel(QStringLiteral("seconds (maximum 60)"), group));
    row->addStretch();
    inner->addLayout(row);
    check(group, inner, "chkScoutSave", QStringLiteral("Refresh SCOUT when &saving document"));
    check(group, inner, "chkInsert", QStringLiteral("Refresh SCOUT after inserting &tags"));
    auto* sizeRow = new QHBoxLayout;
    auto* size = new QCheckBox(QStringLiteral("&Disable automatic SCOUT refresh for documents over "), group);
    Named(size, "chkSize");
    sizeRow->addWidget(size);
    sizeRow->addWidget(number(group, "spinSize", 1000000));
    sizeRow->addWidget(new QLabel(QStringLiteral("KB"), group));
    sizeRow->addStretch();
    inner->addLayout(sizeRow);
    check(group, inner, "chkScout", QStringLiteral("SCOUT Acti&vated on Startup"));
    check(group, inner, "chkScoutRuler", QStringLiteral("Display &Ruler by default"));
    auto* viewer = new QComboBox(group);
    // The combo's enabled state depends on more than chkLowMem: BindFields and ShowFieldValues
    // also ask pages_.ViewerChoiceEnabled.
    Named(viewer, "cmbIE");
    viewer->addItems({QStringLiteral("Tabrix Viewer"), QStringLiteral("System Web Engine")});
    labelled(group, inner, QStringLiteral("Use"), viewer, QStringLiteral("as SCOUT"));
    inner->addWidget(new QLabel(QStringLiteral("Changes to the above options will not take effect until Tabrix is restarted"),
                                group));
    l->addWidget(group);
  }
  static_cast<QBoxLayout*>(l)->addStretch();

  // Directories
  page = AddSheet(QStringLiteral("tabDirectories"), QStringLiteral("Directories"), QString());
  l = page->layout();
  const std::tuple<const char*, const char*, const char*> folders[] = {
      {"&Documents:", "txtDocuments", "spdDocuments"},     {"&Templates:", "txtTemplates", "spdTemplates"},
      {"&Graphic Images:", "txtGraphics", "spdImages"},    {"&Published Files:", "txtPublished", "spdPublished"},
      {"&Autosave Files:", "txtAutosave", "SpeedButton6"},
  };
  // Each row ties a caption, a folder field and its chooser button together. The field's name is
  // the one by which a preference field would find it.
  for (const auto& [caption, name, chooser] : folders) {
    QLineEdit* folder = edit(page, name);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QLatin1String(caption), page);
    label->setBuddy(folder);
    auto* choose = new QToolButton(page);
    Named(choose, chooser);
    ShowResourceGlyph(choose, QStringLiteral("bmpOpen"), QStringLiteral("Browse"));
    row->addWidget(label);
    row->addWidget(folder);
    row->addWidget(choose);
    static_cast<QBoxLayout*>(l)->addLayout(row);
    // The field's pointer is captured by value, as the loop variable is gone by the time of a
    // click. The field has the same parent page as the button, so it exists for as long as the
    // button can be clicked.
    connect(choose, &QToolButton::clicked, this, [this, folder] {
      std::unique_ptr<TfrmDirList> chooser;
      {
        const TBusyCursor busy;
        chooser = std::make_unique<TfrmDirList>(this);
      }
      chooser->ChooseDirectory(*folder);
    });
    // The row for the autosave folder is built like the others but kept off the page; its field
    // remains under its name.
    if (QLatin1String(name) == QLatin1String("txtAutosave")) {
      label->hide();
      folder->hide();
      choose->hide();
    }
  }
  static_cast<QBoxLayout*>(l)->addStretch();

  // Browsers
  page = AddSheet(QStringLiteral("tabBrowsers"), QStringLiteral("Browsers"),
                  QStringLiteral("Select the browsers to choose from when externally previewing a document with Tabrix. "
                                 "If you only choose one it will be used automatically."));
  l = page->layout();
  {
    auto* row = new QHBoxLayout;
    // This widget is the browser list while the dialog is open. Browsers reads it back from top to
    // bottom, so the order of the rows is the order that gets saved.
    lvBrowsers = new QTreeWidget(page);
    Named(lvBrowsers, "lvBrowsers");
    lvBrowsers->setHeaderLabels({QStringLiteral("Web Browser"), QStringLiteral("Location")});
    lvBrowsers->setRootIsDecorated(false);
    lvBrowsers->header()->setSectionsClickable(false);
    row->addWidget(lvBrowsers);
    auto* buttons = new QVBoxLayout;
    auto* add = button(page, "butAdd", QStringLiteral("&Add"));
    auto* editButton = button(page, "butEdit", QStringLiteral("&Edit"));
    auto* remove = button(page, "butDelete", QStringLiteral("&Remove"));
    connect(add, &QPushButton::clicked, this, &TfrmNewOptions::butAddClick);
    connect(editButton, &QPushButton::clicked, this, &TfrmNewOptions::butEditClick);
    // Deleting a tree item also takes it out of the tree, and with no current row this deletes a
    // null pointer, which does nothing. The stored list does not change until OK.
    connect(remove, &QPushButton::clicked, this, [this] { delete lvBrowsers->currentItem(); });
    buttons->addWidget(add);
    buttons->addWidget(editButton);
    buttons->addWidget(remove);
    buttons->addStretch();
    row->addLayout(buttons);
    static_cast<QBoxLayout*>(l)->addLayout(row);
    auto* group = new QGroupBox(page);
    Named(group, "grpSearch");
    auto* inner = new QHBoxLayout(group);
    auto* text = new QLabel(QStringLiteral("Tabrix can search your computer for any browsers you have installed and "
                                           "automatically insert them for you."),
                            group);
    text->setWordWrap(true);
    inner->addWidget(text);
    auto* search = button(group, "butSearch", QStringLiteral("&Search"));
    connect(search, &QPushButton::clicked, this, [this] { DetectBrowsers(false); });
    inner->addWidget(search);
    l->addWidget(group);
  }

  // Dictionaries
  page = AddSheet(QStringLiteral("tabDictionary"), QStringLiteral("Dictionaries"),
                  QStringLiteral("Here you can set which Dictionaries you want the Spell Checker to use. Any changes you "
                                 "make will take effect next time Tabrix loads."));
  SetControlHelpContext(page, 255);
  // The rows match languages_ by position; ReadDictionaries fills both.
  chkDictionary = new QListWidget(page);
  Named(chkDictionary, "chkDictionary");
  page->layout()->addWidget(chkDictionary);

  // Publishing
  page = AddSheet(QStringLiteral("tabPublishing"), QStringLiteral("Publishing"), QString());
  l = page->layout();
  check(page, l, "chkRemoveCR", QStringLiteral("&Remove all &carriage returns"));
  check(page, l, "chkConvertExt", QStringLiteral("Convert e&xtended characters to HTML codes"));
  check(page, l, "chkReplaceSlash", QStringLiteral("Replace '\\' with '/' in &file names"));
  radios(page, l, "radTagCase", QStringLiteral("Tag Case"),
         {QStringLiteral("&Ignore"), QStringLiteral("U&pper Case"), QStringLiteral("&Lower Case")});
  radios(page, l, "radFileFormat", QStringLiteral("File Format"),
         {QStringLiteral("&Win (CRLF)"), QStringLiteral("&Unix (LF)"), QStringLiteral("&Mac/Amiga (CR)")});
  check(page, l, "chkPubDir", QStringLiteral("Publish to &Directory"));
  static_cast<QBoxLayout*>(l)->addStretch();

  // AutoReplace
  page = AddSheet(QStringLiteral("tabReplace"), QStringLiteral("Publishing - AutoReplace"),
                  QStringLiteral("Enter text to be replaced when documents are published. This option is useful for "
                                 "exchanging local file references for remote references. You can then view files locally "
                                 "with correct links, and upload to your server with correct links."));
  l = page->layout();
  txtReplace = edit(page, "txtReplace");
  labelled(page, l, QStringLiteral("&Replace:"), txtReplace);
  txtWith = edit(page, "txtWith");
  labelled(page, l, QStringLiteral(" &With:"), txtWith);
  {
    auto* row = new QHBoxLayout;
    butPubAdd = button(page, "butPubAdd", QStringLiteral("&Add"));
    butPubDel = button(page, "butPubDel", QStringLiteral("&Delete"));
    // Add waits until there is text to add, and Delete waits until a filled row has been chosen in
    // the table.
    butPubAdd->setEnabled(false);
    butPubDel->setEnabled(false);
    SetControlHelpContext(butPubAdd, 418);
    SetControlHelpContext(butPubDel, 419);
    row->addWidget(butPubAdd);
    row->addWidget(butPubDel);
    row->addStretch();
    static_cast<QBoxLayout*>(l)->addLayout(row);
  }
  // The table only displays: the pairs live in replace_, and ShowReplacements copies them here.
  // Editing in the cells is turned off because nothing would carry a typed change back.
  stgPublish = new QTableWidget(0, 2, page);
  Named(stgPublish, "stgPublish");
  stgPublish->horizontalHeader()->hide();
  stgPublish->verticalHeader()->hide();
  stgPublish->setColumnWidth(0, 166);
  stgPublish->setColumnWidth(1, 166);
  stgPublish->setEditTriggers(QAbstractItemView::NoEditTriggers);
  stgPublish->setSelectionBehavior(QAbstractItemView::SelectRows);
  stgPublish->setSelectionMode(QAbstractItemView::SingleSelection);
  l->addWidget(stgPublish);

  // The frame.
  btnHelp = new QPushButton(QStringLiteral("&Help"), this);
  Named(btnHelp, "btnHelp");
  butOK = new QPushButton(QStringLiteral("&OK"), this);
  Named(butOK, "butOK");
  butOK->setDefault(true);
  butCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  Named(butCancel, "butCancel");
  auto* splitter = new QHBoxLayout;
  splitter->addWidget(tvOptions);
  splitter->addWidget(pageOptions, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnHelp);
  buttons->addWidget(butOK);
  buttons->addWidget(butCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(splitter, 1);
  layout->addLayout(buttons);

  // Both buttons end in done with their result, and that is where the options are written or left
  // alone.
  connect(butOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Enter on a "..." or colour button opens its chooser, not OK.
  EnterPressesTheFocusedButton(this);
  connect(btnHelp, &QPushButton::clicked, this, [this] {
    // The Preferences' own page first, then the one of the page shown.
    ShowHelpContext(369);
    const QString sheet = ActivePage();
    for (const TPageNode& node : kNodes)
      if (sheet == QLatin1String(node.sheet)) ShowHelpContext(node.help);
  });
  // Pages are switched through the tree's current item, so a click, the arrow keys and ShowPage
  // take the same path. The item is null when the tree has no current row.
  connect(tvOptions, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item) SelectPage(item->text(0));
  });

  // Handlers of the list pages.
  connect(lbFilters, &QListWidget::currentRowChanged, this, [this](int row) {
    // Clearing the list reports row -1. Ignoring it keeps filters_.Selected intact while
    // ShowFilters empties and refills the list.
    if (row < 0) return;
    filters_.Selected = row;
    ShowSelectedFilter();
  });
  connect(findChild<QPushButton*>(QStringLiteral("butAddFilter")), &QPushButton::clicked, this,
          &TfrmNewOptions::butAddFilterClick);
  connect(findChild<QPushButton*>(QStringLiteral("butRemoveFilter")), &QPushButton::clicked, this,
          &TfrmNewOptions::butRemoveFilterClick);
  connect(findChild<QPushButton*>(QStringLiteral("spdExtAdd")), &QPushButton::clicked, this, &TfrmNewOptions::spdExtAddClick);
  connect(findChild<QPushButton*>(QStringLiteral("spdExtRemove")), &QPushButton::clicked, this,
          &TfrmNewOptions::spdExtRemoveClick);
  // textEdited is raised by typing but not by setText, so ShowSelectedFilter can fill the field
  // without writing the description back into the filter.
  connect(txtFilterDesc, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (filters_.Selected < 0) return;
    filters_.SetDescription(text);
    if (QListWidgetItem* item = lbFilters->item(filters_.Selected)) item->setText(filters_.Caption(filters_.Selected));
  });
  // textChanged is raised by setText as well, so choosing a row in the table also brings the Add
  // button up to date.
  connect(txtReplace, &QLineEdit::textChanged, this, &TfrmNewOptions::txtReplaceChange);
  connect(txtWith, &QLineEdit::textChanged, this,
          [this] { butPubAdd->setEnabled(!txtReplace->text().isEmpty() && !txtWith->text().isEmpty()); });
  connect(butPubAdd, &QPushButton::clicked, this, &TfrmNewOptions::butPubAddClick);
  connect(butPubDel, &QPushButton::clicked, this, &TfrmNewOptions::butPubDelClick);
  // Both signals are needed: currentCellChanged covers the keyboard and calls from code, while
  // cellClicked covers a click on the row that is already current, which brings its pair back
  // after the user has typed over it.
  connect(stgPublish, &QTableWidget::currentCellChanged, this, [this](int row) { stgPublishSelectCell(row); });
  connect(stgPublish, &QTableWidget::cellClicked, this, [this](int row) { stgPublishSelectCell(row); });

  // Handlers of the colour pages.
  connect(cmbFontName, &QComboBox::activated, this, [this] {
    // Bound to activated, which is raised by the user's choice and not by setCurrentIndex, so
    // loading the stored font does not set it again.
    if (colours_) colours_->SetFontName(cmbFontName->currentText());
  });
  connect(cmbFontSize, &QComboBox::activated, this, [this] {
    if (colours_) colours_->SetFontSize(cmbFontSize->currentText().toInt());
  });
  connect(lblEditorTextColour, &QToolButton::clicked, this, [this] { PickEditorColour(false); });
  connect(lblEditorBackColour, &QToolButton::clicked, this, [this] { PickEditorColour(true); });
  connect(lblTextColour, &QToolButton::clicked, this, [this] { PickElementColour(false); });
  connect(lblBackColour, &QToolButton::clicked, this, [this] { PickElementColour(true); });
  // Here currentIndexChanged is wanted, because the index is also set from code when the user
  // clicks in the sample, and the swatches must follow.
  connect(cmbSyntaxElement, &QComboBox::currentIndexChanged, this, [this] { ShowElement(); });
  // The numbers are bits of the element's style: 1 for bold, 2 for italic, 4 for underline. Using
  // clicked and not toggled means that ShowElement can check the buttons without changing the
  // style.
  connect(btnBold, &QToolButton::clicked, this, [this](bool down) { StyleButtonClick(1, down); });
  connect(btnItalic, &QToolButton::clicked, this, [this](bool down) { StyleButtonClick(2, down); });
  connect(btnUnderline, &QToolButton::clicked, this, [this](bool down) { StyleButtonClick(4, down); });
  // Must come after the pages are built, since it finds the controls by name and passes over those
  // it cannot find.
  BindFields();
}

// Connects the controls that need an answer while the dialog is open: check boxes and number
// fields that have a preference field, and the pairs in kEnables. Other kinds of control get no
// connection here and are read when the user confirms.
void TfrmNewOptions::BindFields() {
  for (const TPreferenceField& field : PreferenceFields()) {
    const QString name = QLatin1String(field.control);
    if (auto* box = findChild<QCheckBox*>(name)) {
      connect(box, &QCheckBox::toggled, this, [this, name](bool on) {
        // pages_ learns of the change first, because the loop below compares the other boxes with
        // what pages_ then holds.
        pages_.SetValue(name, on);
        // If pages_ holds another box as off while it still shows a tick, that box is unticked.
        // Its own handler then runs with on false and skips this loop, so the chain ends there.
        if (on)
          for (const TPreferenceField& other : PreferenceFields())
            if (auto* partner = findChild<QCheckBox*>(QLatin1String(other.control)))
              if (partner->isChecked() && !pages_.Checked(QLatin1String(other.control))) partner->setChecked(false);
      });
    } else if (auto* number = findChild<QLineEdit*>(name); number && field.kind == TPrefKind::Spin) {
      // Held in range once typing is over, never while it goes on.
      connect(number, &QLineEdit::editingFinished, this,
              [this, name, number] { number->setText(QString::number(pages_.CommitNumber(name, number->text()))); });
    }
  }
  // Each pair names a check box and what it governs. A pair with a name that is not found is
  // skipped, so a misspelt name shows up as a control that no longer follows its box.
  for (const auto& [box, control] : kEnables) {
    auto* check = findChild<QCheckBox*>(QLatin1String(box));
    QWidget* target = findChild<QWidget*>(QLatin1String(control));
    if (!check || !target) continue;
    // The target is the context of the connection, so the connection ends when the target is
    // destroyed.
    connect(check, &QCheckBox::toggled, target, [this, target](bool on) {
      target->setEnabled(on);
      // Sets the children one by one as well as the target itself, so a child that was disabled on
      // its own account is enabled again here. That is why cmbIE is looked at once more below.
      for (QWidget* child : target->findChildren<QWidget*>()) child->setEnabled(on);
      // The other viewer stays out of reach where the system has none.
      if (on && target->isAncestorOf(findChild<QComboBox*>(QStringLiteral("cmbIE"))))
        findChild<QComboBox*>(QStringLiteral("cmbIE"))->setEnabled(pages_.ViewerChoiceEnabled());
    });
  }
}

// Copies the values from pages_ to the controls, choosing by the control's type. It needs
// pages_.Read to have run. A field whose control is not found is passed over.
void TfrmNewOptions::ShowFieldValues() {
  for (const TPreferenceField& field : PreferenceFields()) {
    const QString name = QLatin1String(field.control);
    const QVariant value = pages_.Value(name);
    // An invalid value means there is nothing to show, so the control keeps what it has.
    if (!value.isValid()) continue;
    QWidget* control = findChild<QWidget*>(name);
    if (auto* box = qobject_cast<QCheckBox*>(control)) box->setChecked(value.toBool());
    else if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(value.toString());
    else if (auto* slider = qobject_cast<QSlider*>(control)) slider->setValue(value.toInt());
    else if (auto* combo = qobject_cast<QComboBox*>(control)) combo->setCurrentIndex(value.toInt());
    else if (auto* group = qobject_cast<QGroupBox*>(control)) {
      // findChildren returns the buttons in the order in which they were made, so button i stands
      // for value i. In radFileFormat a stored 1 checks Unix (LF).
      const auto radios = group->findChildren<QRadioButton*>();
      // A stored number outside the group leaves the buttons as they are.
      if (value.toInt() >= 0 && value.toInt() < radios.size()) radios[value.toInt()]->setChecked(true);
    }
  }
  // Each box's own handler once, so that what it enables follows it.
  for (const auto& [box, control] : kEnables)
    if (auto* check = findChild<QCheckBox*>(QLatin1String(box))) emit check->toggled(check->isChecked());
  findChild<QComboBox*>(QStringLiteral("cmbIE"))->setEnabled(pages_.ViewerChoiceEnabled());
  colorBackground->SetMarkedCell(pages_.BackgroundCell);
  FillExtensions();
}

// Takes the state of the controls back into pages_ before it is written. Text fields, sliders,
// combos and radio groups are read nowhere else; check boxes are read again although their handler
// has already passed them on.
void TfrmNewOptions::CollectFieldValues() {
  for (const TPreferenceField& field : PreferenceFields()) {
    const QString name = QLatin1String(field.control);
    QWidget* control = findChild<QWidget*>(name);
    if (auto* box = qobject_cast<QCheckBox*>(control)) pages_.SetValue(name, box->isChecked());
    else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
      // Committed again here, as OK may come while a number is still being edited and
      // editingFinished has not been raised for it.
      if (field.kind == TPrefKind::Spin) pages_.CommitNumber(name, edit->text());
      else pages_.SetValue(name, edit->text());
    } else if (auto* slider = qobject_cast<QSlider*>(control)) pages_.SetValue(name, slider->value());
    else if (auto* combo = qobject_cast<QComboBox*>(control)) pages_.SetValue(name, std::max(0, combo->currentIndex()));
    else if (auto* group = qobject_cast<QGroupBox*>(control)) {
      const auto radios = group->findChildren<QRadioButton*>();
      // If no button in the group is checked, no value is set and the one in pages_ stays.
      for (int i = 0; i < radios.size(); ++i)
        if (radios[i]->isChecked()) pages_.SetValue(name, i);
    }
  }
  pages_.BackgroundCell = colorBackground->MarkedCell();
}

// --------------------------------------------------------- read and write

void TfrmNewOptions::ReadOptions() {
  // Comes first and is undone by ResumeOnce; a new way of ending the dialog must still lead there.
  Guard([] { MainWindowParts().SuspendScoutSettings(); });
  QStringList families;
  Guard([&] {
    families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    cmbFontName->clear();
    cmbFontName->addItems(families);
  });
  Guard([&] { cmbFontSize->addItems(PreferenceFontSizes()); });
  Guard([&] { pages_.Read(); });
  Guard([&] {
    // If this throws, colours_ stays null. The handlers of the colour pages test for that and do
    // nothing, while the rest of the dialog still works.
    colours_ = std::make_unique<TColourPages>(*htmlAppearance, *htmlSample, DocumentNeighbours().SyntaxManager());
    cmbSyntaxElement->clear();
    cmbSyntaxElement->addItems(colours_->ElementNames());
    colours_->ApplyStoredColours(TabrixOptions());
    cmbSyntaxElement->setCurrentIndex(0);
  });
  Guard([&] {
    if (!colours_) return;
    colours_->ReadAppearance(TabrixOptions(), families);
    // A font that is not among the families gives -1, which leaves the box without a choice. The
    // size below works the same way.
    cmbFontName->setCurrentIndex(int(families.indexOf(colours_->FontName)));
    cmbFontSize->setCurrentIndex(int(PreferenceFontSizes().indexOf(QString::number(colours_->FontSize))));
    SetSwatch(lblEditorTextColour, colours_->TextColour);
    SetSwatch(lblEditorBackColour, colours_->BackColour);
    // Needed although the index was set above: the combo takes index 0 as soon as the first name
    // goes into it, which is before the stored colours are applied. The swatches are therefore
    // read again here.
    ShowElement();
  });
  Guard([&] { ReadDictionaries(); });
  Guard([&] {
    replace_.Load(LoadPublishReplacementPairs());
    ShowReplacements();
  });
  Guard([&] {
    lvBrowsers->clear();
    for (const TBrowserEntry& entry : ReadBrowserList()) AddBrowserItem(entry);
  });
  Guard([&] {
    QStringList lines;
    TabrixOptions().GetFilters(lines);
    filters_.Load(lines);
    ShowFilters();
  });
  // Comes after pages_.Read, whose values it shows. It also fills the extension list and the
  // background grid.
  Guard([&] { ShowFieldValues(); });
}

// Runs from done when the user confirms. The controls must be collected before pages_.Write, or
// the text typed last would be missing. The steps are guarded one by one, so a failure in the
// colours does not cost the user the other settings.
void TfrmNewOptions::WriteOptions() {
  TTabrixOptions& options = TabrixOptions();
  Guard([&] { CollectFieldValues(); });
  Guard([&] { pages_.Write(); });
  Guard([&] {
    if (colours_) colours_->WriteColours(options);
  });
  Guard([&] {
    if (colours_) colours_->WriteFont(options);
  });
  Guard([&] { WriteDictionaries(); });
  // The lists the user confirmed are saved at once, and a failure to store
  // any of them is said.
  QString failure;
  WriteList(failure, QStringLiteral("the AutoReplace list"), [&] { options.SavePublishReplacements(replace_.Rows); });
  WriteList(failure, QStringLiteral("the file filters"), [&] { options.SetFilters(filters_.Lines); });
  // Must follow the two WriteList calls: saving the browser list also saves what they have put
  // into the store, and a failure noted there is reported here.
  Guard([&] { ReportListsWrite(Browsers(), failure); });
  // Follows the writes, so the SCOUT settings are resumed once the new values are in the options.
  ResumeOnce();
}

// Brings the running program in line with the options just written: the SCOUT interval first, then
// the display of the open documents. It relies on wordWrapChanged_, which done sets just before
// the call.
void TfrmNewOptions::UpdateChanges() {
  TfrmMain* main = Application().frmMain;
  // Remembers whether updates were on, so that the last line restores that state and does not
  // simply turn them on. As the steps between are guarded, an ordinary failure in them cannot
  // leave the main window frozen.
  const bool updates = main && main->updatesEnabled();
  if (main) main->setUpdatesEnabled(false);
  Guard([&] {
    // There may be no SCOUT, in which case the new interval is just kept in the options.
    if (scout::TScout* scout = scout::ScoutSettings()) scout->SetInterval(pages_.Value(QStringLiteral("numScoutRefresh")).toInt());
  });
  // The animated cursor file is of a kind this desktop cannot show: the
  // setting is kept and the wait cursor stays the desktop's own.
  Guard([&] {
    if (TMDI* mdi = MDI())
      for (int i = 0; i < mdi->Count(); ++i)
        if (TfrmDoc* doc = mdi->Documents(i)) {
          // Word wrap is set again only if the option has really changed, while SetDisplay runs
          // for each document.
          if (wordWrapChanged_) doc->rtfDoc()->SetWordWrap(TabrixOptions().EditWordWrap());
          doc->SetDisplay();
        }
  });
  if (main) main->setUpdatesEnabled(updates);
}

// accept and reject both arrive here, which makes this the one place that tells OK from Cancel.
// Any other result than Accepted writes nothing.
void TfrmNewOptions::done(int result) {
  if (result == QDialog::Accepted) {
    const TBusyCursor busy;
    // Read before WriteOptions replaces it; comparing the two gives wordWrapChanged_.
    const bool wordWrap = TabrixOptions().EditWordWrap();
    Guard([&] { WriteOptions(); });
    wordWrapChanged_ = TabrixOptions().EditWordWrap() != wordWrap;
    Guard([&] { UpdateChanges(); });
  }
  // After Cancel this is the resume. After OK, WriteOptions has normally done it already and the
  // call has no effect.
  ResumeOnce();
  QDialog::done(result);
  // Said after the dialog has closed and the busy cursor has gone. WriteDictionaries leaves the
  // flag for this moment because it runs in the middle of saving the other settings.
  if (dictionaryWriteFailed_)
    MessageDlg(QStringLiteral("The choice of dictionaries could not be saved."), mtError, mbOK);
}

// ------------------------------------------------------------------ pages

void TfrmNewOptions::SelectPage(const QString& text) {
  for (const TPageNode& node : kNodes) {
    if (text != QLatin1String(node.text)) continue;
    const QString sheet = QLatin1String(node.sheet);
    if (colours_ && sheet == QLatin1String("tabAppearance")) colours_->ShowAppearance();
    if (colours_ && sheet == QLatin1String("tabSyntaxColors")) {
      htmlSample->setEnabled(false);
      // Guarded so that the sample is enabled again and the page still opens if the colouring
      // fails.
      Guard([&] { colours_->ShowSyntaxColours(); });
      htmlSample->setEnabled(true);
    }
    pageOptions->setCurrentWidget(sheets_.value(sheet));
    return;
  }
}

// Gives the object name of the sheet shown, such as tabBrowsers, and not its text in the tree. It
// is empty when no sheet is shown.
QString TfrmNewOptions::ActivePage() const {
  return pageOptions->currentWidget() ? pageOptions->currentWidget()->objectName() : QString();
}

// Opens the dialog on a given page and returns the result of showing it. The argument is the text
// in the tree, such as Browsers, not the name of the sheet.
int TfrmNewOptions::ShowPage(const QString& page) {
  tvOptions->setUpdatesEnabled(false);
  // The search goes through the child items too, since pages such as File Types are not at the top
  // level. With no match the dialog opens on the page chosen by the constructor.
  const auto items = tvOptions->findItems(page, Qt::MatchExactly | Qt::MatchRecursive);
  // SelectPage follows from the change of the current item, so the sheet is not switched here.
  if (!items.isEmpty()) tvOptions->setCurrentItem(items.first());
  tvOptions->setUpdatesEnabled(true);
  return ShowModal(*this);
}

// ------------------------------------------------------ environment, types

void TfrmNewOptions::spdBackgroundImageClick() {
  TTabrixOptions& options = TabrixOptions();
  TFileDialog dialog(this);
  dialog.Preview = options.DlgPreview();
  dialog.Filter = AllGraphicsFilesFilter;
  // Starts in the folder used last if file dialogs are set to use the current directory, otherwise
  // in the graphics folder from the options.
  dialog.InitialDir = options.DlgCurrentDir() ? options.LastGraphicsDir() : options.GraphicsDirectory();
  dialog.WinOptions = {TOpenOption::ofHideReadOnly, TOpenOption::ofPathMustExist, TOpenOption::ofFileMustExist};
  if (!dialog.Execute()) return;
  editBackgroundImage->setText(dialog.Filename);
  // The folder is passed to the options at once, even if the Preferences are then cancelled; the
  // chosen file name waits in the field until OK.
  options.SetLastGraphicsDir(QFileInfo(dialog.Filename).absolutePath());
}

// Rebuilds the list from pages_.Extensions, so a row number here is an index there. The current
// row is lost, and callers that need one set it again.
void TfrmNewOptions::FillExtensions() {
  lstExtensions->clear();
  lstExtensions->addItems(pages_.Extensions);
}

void TfrmNewOptions::butAddExtClick() {
  const auto text = InputBox(this, QStringLiteral("Add File Extension"), QStringLiteral("Enter new File Extension"), QString());
  // Stops when the input was cancelled or when AddExtension turns the text down; the list then
  // stays as it was.
  if (!text || !pages_.AddExtension(*text)) return;
  FillExtensions();
  lstExtensions->setCurrentRow(lstExtensions->count() - 1);
}

void TfrmNewOptions::butRemoveExtClick() {
  if (MessageDlg(QStringLiteral("Do you want to remove this File Extension?"), mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  const int row = lstExtensions->currentRow();
  if (row < 0) return;
  // The row can be used directly as the index because FillExtensions keeps the order. The list is
  // then rebuilt, not patched, so that the two cannot drift apart.
  pages_.RemoveExtension(row);
  FillExtensions();
}

// ----------------------------------------------------------- colour pages

void TfrmNewOptions::SetSwatch(QToolButton* swatch, const QColor& colour, bool enabled) {
  // An invalid colour is also drawn in the button colour, since it has no usable name of its own
  // for the style sheet.
  const QColor shown = enabled && colour.isValid() ? colour : palette().color(QPalette::Button);
  swatch->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid gray; }").arg(shown.name()));
  swatch->setToolTip(enabled ? ColourToHexText(colour) : QString());
  // What a script reads off the swatch.
  swatch->setProperty("colour", enabled ? colour : QColor());
  swatch->setEnabled(enabled);
}

// Copies the current element's colours and style from colours_ to the swatches and buttons. It is
// called after changes as well as after a new choice, so it must not itself change anything in
// colours_.
void TfrmNewOptions::ShowElement() {
  const int item = cmbSyntaxElement->currentIndex();
  if (!colours_ || item < 0) return;
  const TColourPages::TElementDisplay display = colours_->ElementDisplay(item);
  SetSwatch(lblTextColour, display.text, display.coloursEnabled);
  SetSwatch(lblBackColour, display.back, display.coloursEnabled);
  for (const char* caption : {"lblSyntaxTextColour", "lblSyntaxBackColour"})
    findChild<QLabel*>(QLatin1String(caption))->setEnabled(display.coloursEnabled);
  // The style is a set of bits: 5 checks bold (1) and underline (4) and leaves italic (2)
  // unchecked.
  btnBold->setChecked(display.style & 1);
  btnItalic->setChecked(display.style & 2);
  btnUnderline->setChecked(display.style & 4);
}

void TfrmNewOptions::PickEditorColour(bool back) {
  if (!colours_) return;
  // The present colour goes into the picker as its starting point and comes back as the choice; if
  // the picker is cancelled, nothing is set.
  QColor colour = back ? colours_->BackColour : colours_->TextColour;
  if (!ColourControls().PickColour(this, colour)) return;
  // Both samples are disabled while the colour changes. The change is guarded, so the lines that
  // enable them again are reached even if it throws.
  htmlAppearance->setEnabled(false);
  htmlSample->setEnabled(false);
  Guard([&] {
    if (back) colours_->SetEditorBackColour(colour);
    else colours_->SetEditorTextColour(colour);
  });
  htmlAppearance->setEnabled(true);
  htmlSample->setEnabled(true);
  SetSwatch(back ? lblEditorBackColour : lblEditorTextColour, colour);
  ShowElement();
}

void TfrmNewOptions::PickElementColour(bool back) {
  const int item = cmbSyntaxElement->currentIndex();
  if (!colours_ || item < 0) return;
  const TColourPages::TElementDisplay display = colours_->ElementDisplay(item);
  // Checked again although the swatch is disabled in this case, so a call from elsewhere cannot
  // give such an element a colour.
  if (!display.coloursEnabled) return;
  QColor colour = back ? display.back : display.text;
  if (!ColourControls().PickColour(this, colour)) return;
  if (back) colours_->SetElementBackColour(item, colour);
  else colours_->SetElementTextColour(item, colour);
  ShowElement();
}

// bit is the mask value and not a position, so underline is 4. down is the button's state after
// the click and says whether the bit is set or cleared.
void TfrmNewOptions::StyleButtonClick(int bit, bool down) {
  const int item = cmbSyntaxElement->currentIndex();
  if (!colours_ || item < 0) return;
  htmlSample->setEnabled(false);
  Guard([&] { colours_->SetStyleBit(item, bit, down); });
  htmlSample->setEnabled(true);
}

// Serves two purposes: check boxes and radio buttons that are reached by their Alt letter, and
// clicks in the syntax sample. Other events go on to the base class.
bool TfrmNewOptions::eventFilter(QObject* watched, QEvent* event) {
  // An ambiguous shortcut means that several controls share the letter. It is left to the
  // control's own handling, as clicking one of them here would be arbitrary.
  if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
    auto* box = qobject_cast<QAbstractButton*>(watched);
    if (box && box->isEnabled()) {
      box->setFocus(Qt::ShortcutFocusReason);
      box->click();
      // Returning true keeps the event from the button; otherwise its own delayed click would
      // follow and turn the box back again.
      return true;
    }
  }
  // The queued call runs after the release has been handled, and is dropped if the dialog is
  // destroyed first. ClickAt turns the caret's position into an element, with a negative number
  // for none.
  if (watched == htmlSample->viewport() && event->type() == QEvent::MouseButtonRelease && colours_) {
    // After the view has placed the caret.
    QMetaObject::invokeMethod(
        this,
        [this] {
          const int item = colours_->ClickAt(htmlSample->SelectionStart());
          if (item >= 0) cmbSyntaxElement->setCurrentIndex(item);
          // Needed even after setCurrentIndex, which raises no signal when the clicked element is
          // already the current one.
          ShowElement();
        },
        Qt::QueuedConnection);
  }
  return QDialog::eventFilter(watched, event);
}

// --------------------------------------------------------------- browsers

void TfrmNewOptions::AddBrowserItem(const TBrowserEntry& entry, QTreeWidgetItem* item) {
  if (!item) item = new QTreeWidgetItem(lvBrowsers);
  item->setText(0, entry.description);
  item->setText(1, entry.program);
  const QFileInfo file(entry.program);
  // A program that is not found on disk stays in the list but gets an empty icon, which also
  // clears an icon left from before an edit.
  item->setIcon(0, file.exists() ? FileTypeIcon(entry.program) : QIcon());
}

// Rebuilds the entries from the text of the two columns, so whatever a row shows is what gets
// saved.
TBrowserEntries TfrmNewOptions::Browsers() const {
  TBrowserEntries entries;
  for (int i = 0; i < lvBrowsers->topLevelItemCount(); ++i)
    entries.append({lvBrowsers->topLevelItem(i)->text(0), lvBrowsers->topLevelItem(i)->text(1)});
  return entries;
}

void TfrmNewOptions::butAddClick() {
  std::unique_ptr<TfrmFindBrowser> dialog;
  {
    const TBusyCursor busy;
    dialog = std::make_unique<TfrmFindBrowser>(this);
  }
  if (ShowModal(*dialog) == mrOk) AddBrowserItem({dialog->BrowserDescription, dialog->BrowserPath});
}

void TfrmNewOptions::butEditClick() {
  QTreeWidgetItem* item = lvBrowsers->currentItem();
  // Nothing to edit without a current row, so the dialog is not even built.
  if (!item) return;
  std::unique_ptr<TfrmFindBrowser> dialog;
  {
    const TBusyCursor busy;
    dialog = std::make_unique<TfrmFindBrowser>(this);
  }
  dialog->SetBrowserDescription(item->text(0));
  dialog->SetBrowserPath(item->text(1));
  if (ShowModal(*dialog) == mrOk) AddBrowserItem({dialog->BrowserDescription, dialog->BrowserPath}, item);
}

// Searches for installed browsers and adds those found to the list. With silent false it asks and
// reports, and the result is stored on OK. With silent true there is no OK to wait for, so the
// list is written at once and finding nothing passes without a word.
void TfrmNewOptions::DetectBrowsers(bool silent) {
  const TBusyCursor busy;
  // Answering No keeps the present rows, and the browsers found are added after them.
  if (!silent && lvBrowsers->topLevelItemCount() > 0 &&
      MessageDlg(QStringLiteral("Clear current Browser list?"), mtConfirmation, mbYes | mbNo) == mrYes)
    lvBrowsers->clear();
  QStringList lines;
  if (FindBrowsers(lines)) {
    for (const TBrowserEntry& entry : BrowsersFromSearch(lines)) AddBrowserItem(entry);
    if (silent)
      ReportListsWrite(Browsers(), QString());
    else
      MessageDlg(QStringLiteral("Tabrix has found and installed %1 Web Browsers on your system").arg(lines.size()),
                 mtInformation, mbOK);
  } else if (!silent) {
    MessageDlg(QStringLiteral("Sorry. Tabrix could not find any Web Browsers installed on your system."), mtInformation,
               mbOK);
  }
}

// ----------------------------------------------------------- file filters

void TfrmNewOptions::ShowFilters() {
  lbFilters->clear();
  lbFilters->addItems(filters_.Captions());
  // Moving the current row already shows that filter through the row handler. The call below is
  // still needed for the case where no filter is selected and the row does not change.
  if (filters_.Selected >= 0) lbFilters->setCurrentRow(filters_.Selected);
  ShowSelectedFilter();
}

void TfrmNewOptions::ShowSelectedFilter() {
  txtFilterDesc->setText(filters_.Description());
  lbFilterExt->clear();
  lbFilterExt->addItems(filters_.Patterns());
}

void TfrmNewOptions::butAddFilterClick() {
  const auto text =
      InputBox(this, QStringLiteral("Add a Filter"), QStringLiteral("Please enter a new Filter Description"), QString());
  // A cancelled input, or a description that AddFilter refuses, leaves the list alone.
  if (text && filters_.AddFilter(*text)) ShowFilters();
}

void TfrmNewOptions::butRemoveFilterClick() {
  // Takes no row because filters_ works on its own Selected, which the row handler keeps in step
  // with the list.
  filters_.RemoveFilter();
  ShowFilters();
}

void TfrmNewOptions::spdExtAddClick() {
  const auto text = InputBox(this, QStringLiteral("Add an Extension"),
                             QStringLiteral("Please enter a new extension. (eg *.exe)"), QString());
  if (!text || !filters_.AddPattern(*text)) return;
  // The item is used without a test, so this relies on AddPattern returning true only while a
  // filter is selected and has a row in the list.
  lbFilters->item(filters_.Selected)->setText(filters_.Caption(filters_.Selected));
  ShowSelectedFilter();
}

void TfrmNewOptions::spdExtRemoveClick() {
  const int row = lbFilterExt->currentRow();
  // Needs both a chosen extension and a selected filter; the row of the extension is its index in
  // Patterns.
  if (row < 0 || filters_.Selected < 0) return;
  filters_.RemovePattern(row);
  lbFilters->item(filters_.Selected)->setText(filters_.Caption(filters_.Selected));
  ShowSelectedFilter();
}

// ------------------------------------------------------------ AutoReplace

void TfrmNewOptions::ShowReplacements() {
  stgPublish->setRowCount(int(replace_.Rows.size()));
  for (int row = 0; row < replace_.Rows.size(); ++row) {
    stgPublish->setRowHeight(row, 22);
    stgPublish->setItem(row, 0, new QTableWidgetItem(replace_.Rows[row].first));
    stgPublish->setItem(row, 1, new QTableWidgetItem(replace_.Rows[row].second));
  }
}

void TfrmNewOptions::txtReplaceChange() {
  // An empty caption means that the pair cannot be added as it stands: the button is disabled and
  // keeps its old text. Otherwise the caption tells the user what the click will do.
  const QString caption = replace_.AddCaption(txtReplace->text(), txtWith->text());
  butPubAdd->setEnabled(!caption.isEmpty());
  if (!caption.isEmpty()) butPubAdd->setText(caption);
}

void TfrmNewOptions::butPubAddClick() {
  const int row = replace_.AddPair(txtReplace->text(), txtWith->text());
  ShowReplacements();
  // Goes to the row that AddPair returns, which makes the stored pair the current one.
  stgPublish->setCurrentCell(row, 0);
}

void TfrmNewOptions::butPubDelClick() {
  const int row = stgPublish->currentRow();
  if (row < 0) return;
  replace_.DeleteRow(row);
  ShowReplacements();
  // The next pair moves up into the deleted row and becomes current: after deleting row 1 of 4,
  // the former row 2 is selected. If the last row was deleted, no row is chosen here.
  if (row < stgPublish->rowCount()) stgPublish->setCurrentCell(row, 0);
}

void TfrmNewOptions::stgPublishSelectCell(int row) {
  // The row can be -1 when the table loses its current cell. The second test protects the access
  // to Rows, whose size can differ from the table's while the table is being refilled.
  if (row < 0 || row >= replace_.Rows.size() || replace_.Rows[row].first.isEmpty()) return;
  txtReplace->setText(replace_.Rows[row].first);
  txtWith->setText(replace_.Rows[row].second);
  // Set after the two texts, because filling txtReplace runs txtReplaceChange, which may put
  // another caption on the button.
  butPubAdd->setText(QStringLiteral("&Replace"));
  butPubDel->setEnabled(true);
}

// ----------------------------------------------------------- dictionaries

void TfrmNewOptions::ReadDictionaries() {
  languages_ = InstalledLanguages(DefaultDictionaryFolders(), StoredMainLexFiles());
  chkDictionary->clear();
  for (const TDictionaryLanguage& language : languages_) {
    auto* item = new QListWidgetItem(language.name, chkDictionary);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(language.checked ? Qt::Checked : Qt::Unchecked);
  }
}

void TfrmNewOptions::WriteDictionaries() {
  // Stops at the shorter of the two, so a list that was only partly filled cannot lead to a
  // missing item.
  for (int i = 0; i < languages_.size() && i < chkDictionary->count(); ++i)
    languages_[i].checked = chkDictionary->item(i)->checkState() == Qt::Checked;
  // Just records the outcome; done reads the flag and tells the user once the dialog is closed.
  dictionaryWriteFailed_ = !WriteDictionaryChoice(MainLexFilesOf(languages_));
}

// ------------------------------------------------------------ the chores

void ShowPreferences(QWidget* owner) {
  std::unique_ptr<TfrmNewOptions> dialog;
  {
    const TBusyCursor busy;
    dialog = std::make_unique<TfrmNewOptions>(owner);
  }
  if (ShowModal(*dialog) != mrOk) return;
  // The three steps are guarded separately, so a document that fails to recolour does not keep the
  // tag colour and background from being updated. Within this step, the documents after a failing
  // one are skipped.
  Guard([] {
    if (TMDI* mdi = MDI())
      for (int i = 0; i < mdi->Count(); ++i)
        if (TfrmDoc* doc = mdi->Documents(i); doc && doc->rtfDoc()) ApplySyntaxColors(*doc->rtfDoc(), TabrixOptions());
  });
  Guard([] { MainWindowParts().SetDefaultTagColor(); });
  Guard([] {
    if (TfrmMain* main = Application().frmMain) main->LoadMDIBackground();
  });
}

namespace {

// Lets other parts of the program open the Preferences through an interface, without knowing the
// dialog's class. The active window becomes the owner, as the interface passes none.
class TPreferencesServices final : public IPreferencesServices {
 public:
  // The qualified name is needed: inside the class the plain name finds this method itself, and
  // the call would never end.
  void DownloadKitbagz(const QString& suffix) override { tabrix::DownloadKitbagz(suffix); }
  void ShowBrowsersPage() override {
    std::unique_ptr<TfrmNewOptions> dialog;
    {
      const TBusyCursor busy;
      dialog = std::make_unique<TfrmNewOptions>(QApplication::activeWindow());
    }
    // The result can be ignored, since done has saved the settings by the time ShowPage returns.
    dialog->ShowPage(QStringLiteral("Browsers"));
  }
  void ShowPreferences() override { tabrix::ShowPreferences(QApplication::activeWindow()); }
};

// Wraps the main window parts already installed and takes over one of their calls, the browser
// search. The inherited constructor receives the parts to which the other calls are forwarded.
class TPreferencesParts final : public TForwardingParts {
 public:
  using TForwardingParts::TForwardingParts;
  // The first start lists the browsers found without showing the dialog.
  void DetectBrowsers() override {
    // The dialog serves only for its list and its saving. Its constructor suspends the SCOUT
    // settings, and as done is never called, the destructor at the end of this block resumes them.
    TfrmNewOptions dialog;
    dialog.DetectBrowsers(true);
  }
};

}  // namespace

// Connects this dialog to the rest of the program. The main window parts to be wrapped must be
// installed before this runs, because the wrapper takes whatever is in place at that moment.
void InstallPreferences() {
  // Static, because the address is handed out and the object must outlive this call.
  static TPreferencesServices services;
  InstallPreferencesServices(&services);
  // The inner call runs first: passing nullptr takes out the present parts and returns them, and
  // the outer call installs the wrapper that now holds them.
  InstallMainWindowParts(std::make_unique<TPreferencesParts>(InstallMainWindowParts(nullptr)));
}

}  // namespace tabrix
