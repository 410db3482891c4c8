/*
 * Runs two dialogs: one edits a single THTMLFont, the other the font groups that its face box
 * offers beside the installed fonts. In the font dialog the controls write their changes straight
 * into HTMLFont and redraw the sample from it, while loading_ mutes those handlers as
 * LoadFontState fills the controls. HTMLFont has to be set before LoadFontState is called, and the
 * selected row is resolved into a face when the dialog is accepted. The group dialog hands its
 * edits to Editor and redraws from it through ShowGroup; once it closes, the font dialog reads the
 * groups again.
 */
#include "tagdialogs/fFontDlg.h"

#include "common/uColorText.h"
#include "common/uColourControls.h"
#include "common/uOptions.h"
#include "document/uMDI.h"
#include "document/uTagMarkup.h"
#include "platform/MessageDlg.h"
#include "tagdialogs/uDialogParts.h"
#include "tagdialogs/uMacroPanel.h"
#include "common/uSampleView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tabrix {

namespace {

// Gives 21 entries in a fixed order: 1 to 7, then +1 to +7, then -1 to -7. LoadFontState uses a
// size's position in this list as the combo box row, so the box must hold the same list in the
// same order; "+2", for instance, is row 8.
QStringList FontSizes() {
  QStringList sizes;
  for (int i = 1; i <= 7; ++i) sizes << QString::number(i);
  for (int i = 1; i <= 7; ++i) sizes << QStringLiteral("+%1").arg(i);
  for (int i = 1; i <= 7; ++i) sizes << QStringLiteral("-%1").arg(i);
  return sizes;
}

// Uses the same tag builder and the same strong and em options as btnMacroClick, so the sample
// shows the kind of markup a macro would get.
QString FontTagsSample(const THTMLFont& font, const QString& text) {
  QString start, end;
  BuildFontTags(font, TabrixOptions().HTMLStrongTag(), TabrixOptions().HTMLEMTag(), start, end);
  return QStringLiteral("<HTML><HEAD></HEAD><BODY><CENTER>") + start + text + end +
         QStringLiteral("</CENTER></BODY></HTML>");
}

}  // namespace

TfrmFontDlg::TfrmFontDlg(QWidget* parent) : TTagDialog(QStringLiteral("frmFontDlg"), QStringLiteral("Font"), 461, parent) {
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  cmbFontName = Named<QComboBox>(this, QStringLiteral("cmbFontName"));
  btnEditFont = Named<QPushButton>(this, QStringLiteral("btnEditFont"));
  btnEditFont->setIcon(DialogGlyph(QStringLiteral("bmpDegradeFont")));
  btnEditFont->setToolTip(QStringLiteral("Edit Degradable Fonts"));
  btnEditFont->setAccessibleName(btnEditFont->toolTip());
  auto* faceRow = new QHBoxLayout;
  faceRow->addWidget(cmbFontName, 1);
  faceRow->addWidget(btnEditFont);
  form->addRow(BuddyLabel(this, QStringLiteral("&Font:"), cmbFontName), faceRow);
  cmbFontSize = Named<QComboBox>(this, QStringLiteral("cmbFontSize"));
  cmbFontSize->addItems(FontSizes());
  cmbFontSize->setCurrentIndex(-1);
  form->addRow(QStringLiteral("&Size:"), cmbFontSize);
  pnlColor = ColourControls().CreateColourValue(this);
  pnlColor->setObjectName(QStringLiteral("pnlColor"));
  form->addRow(QStringLiteral("&Color:"), pnlColor);
  auto* styles = new QGridLayout;
  // Each row holds the address of a member pointer, because the check box does not exist yet; the
  // loop creates it and stores it through that address.
  const std::tuple<QCheckBox**, const char*, const char*, int> boxes[] = {
      {&chkBold, "chkBold", "&Bold", THTMLFont::Bold},
      {&chkItalic, "chkItalic", "&Italic", THTMLFont::Italic},
      {&chkUnderline, "chkUnderline", "&Underline", THTMLFont::Underline},
      {&chkSuperscript, "chkSuperscript", "Su&perscript", THTMLFont::Superscript},
      {&chkSubscript, "chkSubscript", "Subs&cript", THTMLFont::Subscript}};
  int i = 0;
  for (const auto& [box, name, caption, bit] : boxes) {
    *box = new QCheckBox(QLatin1String(caption), this);
    (*box)->setObjectName(QLatin1String(name));
    // Three boxes to a row: Underline (i = 2) ends row 0 and Superscript (i = 3) starts row 1.
    styles->addWidget(*box, i / 3, i % 3);
    ++i;
    // C++17 does not let a lambda capture a structured binding by its plain name, hence bit = bit.
    // The copy also outlives the loop, so each box goes on setting or clearing its own bit and
    // leaves the others alone.
    connect(*box, &QCheckBox::toggled, this, [this, bit = bit](bool on) {
      if (loading_) return;
      if (on) HTMLFont.styles |= static_cast<std::uint8_t>(bit);
      else HTMLFont.styles &= static_cast<std::uint8_t>(~bit);
      UpdateSample();
    });
  }
  layout->addLayout(styles);
  sample_ = MakeSampleView(this);
  sample_->Widget()->setObjectName(QStringLiteral("webPreview"));
  sample_->Widget()->setMinimumHeight(90);
  layout->addWidget(sample_->Widget(), 1);
  auto* bottom = new QHBoxLayout;
  btnMacro = AddButton(bottom, QStringLiteral("btnMacro"), QStringLiteral("Create Macro"));
  bottom->addLayout(AddButtonRow());
  layout->addLayout(bottom);

  FillFontNames();
  connect(cmbFontName, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!loading_) cmbFontNameChange(index);
  });
  connect(cmbFontSize, &QComboBox::currentIndexChanged, this, [this](int index) {
    // An index below zero means that no row is selected; HTMLFont.size then keeps the text it had.
    if (loading_ || index < 0) return;
    HTMLFont.size = cmbFontSize->itemText(index);
    UpdateSample();
  });
  connect(pnlColor, &TBrinColourPicker::OnChange, this, [this] {
    if (loading_) return;
    // Three cases: empty text removes the colour, a valid one is converted, and text that is not
    // valid, such as a half-typed value, leaves the last colour in place.
    if (pnlColor->Text().trimmed().isEmpty()) {
      // Emptied by the user: no colour, whatever the tag said.
      HTMLFont.colour = -1;
      HTMLFont.colourText.clear();
    }
    else if (pnlColor->IsColourValid()) HTMLFont.colour = HexToColor(pnlColor->Text());
    UpdateSample();
  });
  connect(btnMacro, &QPushButton::clicked, this, &TfrmFontDlg::btnMacroClick);
  connect(btnEditFont, &QPushButton::clicked, this, &TfrmFontDlg::btnEditFontClick);
}

TfrmFontDlg::~TfrmFontDlg() = default;

// Signals are blocked because on a later call clearing and refilling the box would run
// cmbFontNameChange and act on HTMLFont. The box is left with no row selected, so a caller that
// wants one has to select it afterwards.
void TfrmFontDlg::FillFontNames() {
  Faces.Fill(ReadFontGroups(), QFontDatabase::families());
  const QSignalBlocker blocker(cmbFontName);
  cmbFontName->clear();
  cmbFontName->addItems(Faces.Items);
  cmbFontName->setCurrentIndex(-1);
}

void TfrmFontDlg::LoadFontState() {
  loading_ = true;
  cmbFontName->setCurrentIndex(Faces.IndexOfFace(HTMLFont.face));
  // cmbFontNameChange is muted while loading, so the last row is recorded by hand to match the one
  // now shown.
  Faces.LastFontIndex = cmbFontName->currentIndex();
  // A size that is not in the list gives -1, which shows an empty box while HTMLFont.size keeps
  // its text.
  cmbFontSize->setCurrentIndex(static_cast<int>(FontSizes().indexOf(HTMLFont.size)));
  if (HTMLFont.colour >= 0) pnlColor->SetText(ColorToHex(HTMLFont.colour));
  // The boxes are set from a copy and the copy is put back at the end, so HTMLFont.styles leaves
  // here with exactly the bits it came with.
  const std::uint8_t styles = HTMLFont.styles;
  chkBold->setChecked(styles & THTMLFont::Bold);
  chkItalic->setChecked(styles & THTMLFont::Italic);
  chkUnderline->setChecked(styles & THTMLFont::Underline);
  chkSuperscript->setChecked(styles & THTMLFont::Superscript);
  chkSubscript->setChecked(styles & THTMLFont::Subscript);
  HTMLFont.styles = styles;
  // The flag has to drop before UpdateSample, which does nothing while it is set; in the other
  // order the old sample would stay on view.
  loading_ = false;
  UpdateSample();
}

// Choose gets the requested row and answers with the row that is to stay selected. If the two
// differ, the box is moved to that row with signals blocked, since the move would otherwise call
// this method again, and the sample is not redrawn.
void TfrmFontDlg::cmbFontNameChange(int index) {
  const int kept = Faces.Choose(index, HTMLFont);
  if (kept != index) {
    const QSignalBlocker blocker(cmbFontName);
    cmbFontName->setCurrentIndex(kept);
    return;
  }
  UpdateSample();
}

QString TfrmFontDlg::SampleHtml() const { return FontTagsSample(HTMLFont, QStringLiteral("Aa Bb Cc Xx Yy Zz")); }

void TfrmFontDlg::UpdateSample() {
  if (!loading_) sample_->ShowHtml(SampleHtml());
}

void TfrmFontDlg::btnMacroClick() {
  if (!MDI() || !MDI()->ActiveDocument()) return;
  // The face is resolved just for building the tags. The kept one is put back afterwards, so the
  // dialog goes on with the face it had before the macro was made.
  const QString kept = HTMLFont.face;
  Faces.ResolveFace(cmbFontName->currentIndex(), HTMLFont);
  QString start, end;
  BuildFontTags(HTMLFont, TabrixOptions().HTMLStrongTag(), TabrixOptions().HTMLEMTag(), start, end);
  HTMLFont.face = kept;
  MacroPanel().AddMacro(QStringLiteral("Font"), start, end);
}

// Opens the group editor on the name in the face box. The editor's result is not looked at: the
// names are refilled after OK and Cancel alike, and the group that was selected on closing becomes
// the new face.
void TfrmFontDlg::btnEditFontClick() {
  TfrmFontDegrade editor(this);
  editor.SelectGroup(cmbFontName->currentText());
  ShowModal(editor);
  FillFontNames();
  // Gives -1 when no group was selected or its name is not among the refilled faces. The box then
  // stays empty and HTMLFont is not touched.
  const int index = cmbFontName->findText(editor.cmbFontGroup->currentText());
  {
    // The row is set silently and the change is applied by the call below, so it takes effect
    // once. With signals on, the handler would run it a first time here.
    const QSignalBlocker blocker(cmbFontName);
    cmbFontName->setCurrentIndex(index);
  }
  if (index >= 0) cmbFontNameChange(index);
}

// The row becomes a face on OK alone. Cancel does not take back what the handlers have already
// written to HTMLFont, so a caller must go by the dialog's result before using it.
void TfrmFontDlg::done(int result) {
  if (result == QDialog::Accepted) Faces.ResolveFace(cmbFontName->currentIndex(), HTMLFont);
  TTagDialog::done(result);
}

TfrmFontDegrade::TfrmFontDegrade(QWidget* parent)
    : TTagDialog(QStringLiteral("frmFontDegrade"), QStringLiteral("Edit Degradable Font List"), 712, parent) {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  cmbFontGroup = Named<QComboBox>(this, QStringLiteral("cmbFontGroup"));
  spdAddGroup = GlyphButton(this, QStringLiteral("spdAddGroup"), QStringLiteral("bmpAddDegradeFont"));
  spdAddGroup->setToolTip(QStringLiteral("Add a Font Group"));
  spdRemoveGroup = GlyphButton(this, QStringLiteral("spdRemoveGroup"), QStringLiteral("bmpRemoveDegradeFont"));
  spdRemoveGroup->setToolTip(QStringLiteral("Remove Selected Font Group"));
  top->addWidget(new QLabel(QStringLiteral("Font group:"), this));
  top->addWidget(cmbFontGroup, 1);
  top->addWidget(spdAddGroup);
  top->addWidget(spdRemoveGroup);
  layout->addLayout(top);
  auto* lists = new QGridLayout;
  lstFonts = Named<QListWidget>(this, QStringLiteral("lstFonts"));
  lstFonts->setSelectionMode(QAbstractItemView::ExtendedSelection);
  QStringList screen = QFontDatabase::families();
  screen.sort();
  lstFonts->addItems(screen);
  lstSelectedFonts = Named<QListWidget>(this, QStringLiteral("lstSelectedFonts"));
  lstSelectedFonts->setSelectionMode(QAbstractItemView::ExtendedSelection);
  cmbFonts = MakeHistoryBox(this, QStringLiteral("cmbFonts"), kRecentKey5 + QLatin1Char('\\'), QStringLiteral("Fonts"), false, true);
  // The limit is set before the trim, so that a longer stored history is cut to 20 entries.
  cmbFonts->SetMaxItems(20);
  cmbFonts->TrimToMaxItems();
  cmbFonts->setEditText(QString());
  auto* buttons = new QVBoxLayout;
  const std::tuple<QToolButton**, const char*, const char*, const char*> tools[] = {
      {&spdAddFont, "spdAddFont", "bmpAddFont", "Add Font(s) to selected Font Group"},
      {&spdRemoveFont, "spdRemoveFont", "bmpRemoveFont", "Remove Font(s) from selected Font Group"},
      {&spdUp, "spdUp", "bmpMoveFontUp", "Move Selected Font up in List"},
      {&spdDown, "spdDown", "bmpMoveFontDown", "Move Selected Font down in List"}};
  for (const auto& [button, name, glyph, hint] : tools) {
    *button = GlyphButton(this, QLatin1String(name), QLatin1String(glyph));
    (*button)->setToolTip(QLatin1String(hint));
    buttons->addWidget(*button);
  }
  buttons->addStretch(1);
  lists->addWidget(new QLabel(QStringLiteral("Available fonts:"), this), 0, 0);
  lists->addWidget(lstFonts, 1, 0);
  lists->addWidget(cmbFonts, 2, 0);
  lists->addLayout(buttons, 1, 1);
  lists->addWidget(new QLabel(QStringLiteral("Fonts in the group:"), this), 0, 2);
  lists->addWidget(lstSelectedFonts, 1, 2);
  layout->addLayout(lists);
  sample_ = MakeSampleView(this);
  sample_->Widget()->setObjectName(QStringLiteral("webPreview"));
  sample_->Widget()->setMinimumHeight(90);
  layout->addWidget(sample_->Widget());
  layout->addLayout(AddButtonRow());

  cmbFontGroup->addItems(Editor.GroupNames);
  // Nothing is selected at first, so the lists and the font buttons start disabled; ShowGroup and
  // UpdateButtons enable them once Editor has a group.
  cmbFontGroup->setCurrentIndex(-1);
  for (QWidget* w : {static_cast<QWidget*>(lstFonts), static_cast<QWidget*>(lstSelectedFonts), static_cast<QWidget*>(cmbFonts),
                     static_cast<QWidget*>(spdAddFont), static_cast<QWidget*>(spdRemoveFont), static_cast<QWidget*>(spdUp),
                     static_cast<QWidget*>(spdDown)})
    w->setEnabled(false);

  connect(cmbFontGroup, &QComboBox::currentIndexChanged, this, [this] {
    // Changes made before the dialog is visible are ignored here. SelectGroup, which runs before
    // the dialog is shown, loads the group itself, so it is not loaded twice.
    if (isVisible()) {
      Editor.LoadGroup(cmbFontGroup->currentText());
      ShowGroup();
    }
  });
  connect(spdAddGroup, &QToolButton::clicked, this, [this] {
    const std::optional<QString> name =
        InputBox(this, QStringLiteral("Add a Font Group"), QStringLiteral("Please enter a name for the new font group"), QString());
    // No name means that the input box was cancelled, and false from AddGroup means that no group
    // was added; the box must not gain a row in either case.
    if (!name || !Editor.AddGroup(*name)) return;
    cmbFontGroup->insertItem(0, *name);
    // Selecting the new row runs the handler above, which loads the new group into Editor before
    // ShowGroup draws it.
    cmbFontGroup->setCurrentIndex(0);
    ShowGroup();
  });
  connect(spdRemoveGroup, &QToolButton::clicked, this, [this] {
    if (Editor.Selected.isEmpty()) return;
    Editor.RemoveGroup();
    cmbFontGroup->clear();
    cmbFontGroup->addItems(Editor.GroupNames);
    // The first group left is selected, or none when the list is empty. ShowGroup then brings the
    // lists and buttons in line with Editor.
    cmbFontGroup->setCurrentIndex(Editor.GroupNames.isEmpty() ? -1 : 0);
    ShowGroup();
  });
  connect(spdAddFont, &QToolButton::clicked, this, [this] {
    QStringList chosen;
    for (QListWidgetItem* item : lstFonts->selectedItems()) chosen << item->text();
    Editor.AddFonts(chosen);
    ShowGroup();
  });
  connect(spdRemoveFont, &QToolButton::clicked, this, [this] {
    // The rows are collected first and passed on together, because removing fonts one by one would
    // shift the numbers of the rows below.
    QList<int> rows;
    for (QListWidgetItem* item : lstSelectedFonts->selectedItems()) rows << lstSelectedFonts->row(item);
    Editor.RemoveFonts(rows);
    ShowGroup();
  });
  // One handler serves both buttons, with step -1 for up and 1 for down. It moves a single font,
  // so with none or several selected it does nothing.
  for (auto [button, step] : {std::pair{spdUp, -1}, std::pair{spdDown, 1}}) {
    connect(button, &QToolButton::clicked, this, [this, step = step] {
      const QList<QListWidgetItem*> selected = lstSelectedFonts->selectedItems();
      if (selected.size() != 1) return;
      const int row = lstSelectedFonts->row(selected.first());
      if (!Editor.MoveFont(row, step)) return;
      ShowGroup();
      // ShowGroup has refilled the list and so dropped the selection. The moved font is selected
      // again at its new place, row 2 moved up at row 1, so the button can be pressed repeatedly
      // to carry it further.
      lstSelectedFonts->setCurrentRow(row + step);
    });
  }
  connect(cmbFonts, &QComboBox::activated, this, [this] {
    Editor.AddFonts({cmbFonts->currentText()});
    ShowGroup();
  });
  // A name typed and confirmed with Enter is added to the group like one picked from the list, and
  // it is also put into the history.
  connect(cmbFonts->lineEdit(), &QLineEdit::returnPressed, this, [this] {
    Editor.AddFonts({cmbFonts->currentText()});
    AddHistoryText(cmbFonts);
    ShowGroup();
  });
  connect(lstFonts, &QListWidget::itemSelectionChanged, this, &TfrmFontDegrade::UpdateButtons);
  connect(lstSelectedFonts, &QListWidget::itemSelectionChanged, this, &TfrmFontDegrade::UpdateButtons);
}

TfrmFontDegrade::~TfrmFontDegrade() = default;

// An unknown name gives row -1 and therefore an empty current text, which is what LoadGroup then
// receives. The load is explicit because the change handler does not act while the dialog is
// hidden.
void TfrmFontDegrade::SelectGroup(const QString& name) {
  cmbFontGroup->setCurrentIndex(cmbFontGroup->findText(name));
  Editor.LoadGroup(cmbFontGroup->currentText());
  ShowGroup();
}

// Redraws from Editor what depends on the selected group: its fonts, the enabled state of the
// controls and the sample. It has to be called after each change to Editor, as nothing else
// refreshes the list.
void TfrmFontDegrade::ShowGroup() {
  lstSelectedFonts->clear();
  lstSelectedFonts->addItems(Editor.Fonts);
  const bool group = !Editor.Selected.isEmpty();
  for (QWidget* w : {static_cast<QWidget*>(lstFonts), static_cast<QWidget*>(lstSelectedFonts), static_cast<QWidget*>(cmbFonts)})
    w->setEnabled(group);
  // Must follow the refill, because the buttons depend on the list's row count and on its
  // selection, which the refill has cleared.
  UpdateButtons();
  sample_->ShowHtml(Editor.SampleHtml());
}

// Moving needs at least two fonts, while adding and removing need a selection in their own list.
// Up and down can be enabled with no font selected; their handler checks for that.
void TfrmFontDegrade::UpdateButtons() {
  const bool group = !Editor.Selected.isEmpty();
  spdAddFont->setEnabled(group && !lstFonts->selectedItems().isEmpty());
  spdRemoveFont->setEnabled(group && !lstSelectedFonts->selectedItems().isEmpty());
  spdUp->setEnabled(group && lstSelectedFonts->count() >= 2);
  spdDown->setEnabled(group && lstSelectedFonts->count() >= 2);
}

// Anything but OK goes through Editor.Cancel. The history of typed fonts is saved either way.
void TfrmFontDegrade::done(int result) {
  if (result != QDialog::Accepted) Editor.Cancel();
  cmbFonts->WriteToRegistry();
  TTagDialog::done(result);
}

}  // namespace tabrix
