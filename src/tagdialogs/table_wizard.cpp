/*
 * Builds a six-page dialog and drives it from Model, which holds the current page, the button
 * states and the values the table is made from. Next and Back run the same round: ReadControls
 * copies the controls into Model, Model changes page, and ShowPage sets the widgets from Model
 * again. Finish reads the controls once more and hands the table to the active document. Colours
 * take another way: PickFor writes them to Model as they are picked, and the Color methods only
 * paint panels. The layout number ties the radio buttons, option panels and diagram together, so
 * their orders must agree.
 */
#include "tagdialogs/table_wizard.h"

#include "common/uColourControls.h"
#include "common/uHelpContext.h"
#include "common/uWizardDefault.h"
#include "document/fDoc.h"
#include "document/uMDI.h"
#include "tagdialogs/uDialogParts.h"
#include "tagdialogs/uTableSketch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tabrix {

namespace {

// A combo box that was empty selects its first item on insertion, so the lists start at "Pixels"
// and "None" without any further call.
QComboBox* List(QWidget* parent, const QString& name, const QStringList& items) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->addItems(items);
  return box;
}

// The validator belongs to the edit and goes with it. It refuses letters but counts an empty box
// as unfinished, not as wrong, so ReadControls can meet an empty text as well as "0".
QLineEdit* NumberEdit(QWidget* parent, const QString& name, int max) {
  auto* edit = new QLineEdit(QStringLiteral("0"), parent);
  edit->setObjectName(name);
  edit->setValidator(new QIntValidator(0, max, edit));
  return edit;
}

// Push buttons in a QDialog are auto-default unless told otherwise, so without this Enter could
// press a colour button instead of the wizard's own default button.
QPushButton* Button(QWidget* parent, const QString& name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

TColorPanel* Panel(QWidget* parent, const QString& name, int width, int height) {
  TColorPanel* panel = ColourControls().CreateColourPanel(parent);
  panel->setObjectName(name);
  panel->setMinimumSize(width, height);
  return panel;
}

// The Window role is also where the shown colour is kept: PickFor reads the same role back to
// preset the picker.
void Fill(TColorPanel* panel, const QColor& colour) {
  QPalette p = panel->palette();
  p.setColor(QPalette::Window, colour);
  panel->setPalette(p);
}

QColor Desktop(QPalette::ColorRole role) { return QGuiApplication::palette().color(role); }

}  // namespace

// Pages go into the stack in the order that ShowPage indexes by Model.Page, so a page added or
// moved here must match the model's numbering.
TfrmTableWizard::TfrmTableWizard(QWidget* parent)
    : TTagDialog(QStringLiteral("frmTableWizard"), QStringLiteral("Tables Wizard"), 139, parent) {
  auto* layout = new QVBoxLayout(this);
  pages = AddWizardBody(this, layout, QStringLiteral("imgWizard"), &imgWizard);

  QWidget* intro = AddPage(pages, QStringLiteral("tabIntro"));
  auto* p0 = new QVBoxLayout(intro);
  for (const char* text :
       {"If you look at the source of most Web pages on the internet today, they will contain tables. This is probably due "
        "to the relative positioning nature of HTML. That is, HTML is designed to position objects (images, text etc.) "
        "relative to one another.",
        "The advantage is, content can be fitted to any browser page size. The disadvantage is that the layout of the web "
        "page you design on your computer could look different on someone else's machine.",
        "Using tables you can, to some degree, force a browser to display your page content how you want it to be "
        "displayed.",
        "Note: One disadvantage of tables is that all images in a table must be fully loaded before they can be displayed. "
        "So it's best not to put toolbar buttons in a table for instance."})
    p0->addWidget(WrappedText(intro, QString::fromUtf8(text)));
  p0->addStretch(1);

  QWidget* tabLayout = AddPage(pages, QStringLiteral("tabLayout"));
  auto* p1 = new QVBoxLayout(tabLayout);
  p1->addWidget(WrappedText(tabLayout, QStringLiteral("Select a table layout:")));
  // Each option beside a drawing of its table, two options a row.
  auto* options = new QGridLayout;
  p1->addLayout(options);
  const auto radio = [&](const QString& name, const QString& caption) {
    // The count of pictures so far is the layout's number, so it is read before the new picture is
    // added.
    const int layout = static_cast<int>(layoutPictures.size());
    auto* option = new QRadioButton(caption, tabLayout);
    option->setObjectName(name);
    auto* picture = new QLabel(tabLayout);
    picture->setObjectName(QStringLiteral("imgLayout") + name.mid(3));
    picture->setPixmap(QPixmap::fromImage(TableLayoutThumbnail(layout)));
    layoutPictures.push_back(picture);
    // The drawing takes an even column and its button the odd one after it. Layout 3, the
    // presentation table, lands in row 1 with its drawing in column 2 and its button in column 3.
    options->addWidget(picture, layout / 2, (layout % 2) * 2);
    options->addWidget(option, layout / 2, (layout % 2) * 2 + 1);
    return option;
  };
  // The order of these six calls gives the layouts their numbers 0 to 5. It must stay the same as
  // the options array in ReadControls and the order of the panels in pnlOptions.
  optClassicT = radio(QStringLiteral("optClassicT"), QStringLiteral("&Classic"));
  optToolBarT = radio(QStringLiteral("optToolBarT"), QStringLiteral("&Toolbar"));
  optCalendarT = radio(QStringLiteral("optCalendarT"), QStringLiteral("C&alendar"));
  optPresentT = radio(QStringLiteral("optPresentT"), QStringLiteral("&Presentation"));
  optHeadFootT = radio(QStringLiteral("optHeadFootT"), QStringLiteral("&Header and footer"));
  optMarginT = radio(QStringLiteral("optMarginT"), QStringLiteral("&Margin"));
  optClassicT->setChecked(true);
  // Each option's text right beside its drawing; the room left over goes after it.
  options->setColumnStretch(1, 1);
  options->setColumnStretch(3, 1);
  p1->addStretch(1);

  QWidget* dimensions = AddPage(pages, QStringLiteral("tabDimensions"));
  auto* p2 = new QVBoxLayout(dimensions);
  auto* sizes = new QFormLayout;
  p2->addLayout(sizes);
  // A size box and its units box side by side.
  const auto sizeRow = [&](const QString& caption, QLineEdit*& edit, const QString& editName, int max, QComboBox*& units,
                           const QString& unitsName) {
    // edit and units are references to the dialog's own pointers, so the lambda sets the members
    // themselves; they hold nothing usable before the row's call.
    edit = NumberEdit(dimensions, editName, max);
    // ReadControls compares the chosen text with "%", so the wording of that item is part of the
    // logic and not only a caption.
    units = List(dimensions, unitsName, {QStringLiteral("Pixels"), QStringLiteral("%")});
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(units);
    // A form row whose field is a layout gives its label no buddy, so the label is tied to the
    // edit here to make its Alt key work.
    sizes->addRow(BuddyLabel(dimensions, caption, edit), row);
  };
  sizeRow(QStringLiteral("Minimum &width of table:"), txtTableWidth, QStringLiteral("txtTableWidth"), 3000, cboWidthUnits,
          QStringLiteral("cboWidthUnits"));
  sizeRow(QStringLiteral("Minimum &height of table:"), txtTableHeight, QStringLiteral("txtTableHeight"), 4000, cboHeightUnits,
          QStringLiteral("cboHeightUnits"));
  p2->addWidget(WrappedText(dimensions, QStringLiteral("Note: If you leave these values as zero the table will be inserted as the "
                                                "smallest size possible to hold all the data inside it.")));
  // The position in this list goes to Model.Alignment: 0 for None, 1 for Left, 2 for Center, 3 for
  // Right. Reordering the items changes the number each word sends.
  cboTableAlignment = List(dimensions, QStringLiteral("cboTableAlignment"),
                           {QStringLiteral("None"), QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")});
  auto* alignForm = new QFormLayout;
  alignForm->addRow(QStringLiteral("&Alignment of table:"), cboTableAlignment);
  p2->addLayout(alignForm);
  pnlOptions = new QStackedWidget(dimensions);
  pnlOptions->setObjectName(QStringLiteral("pnlOptions"));
  p2->addWidget(pnlOptions);
  // Each call appends a panel, so the order of the calls fixes its index. ShowPage uses the layout
  // number as that index: the header and footer table, layout 4, needs the fifth panel.
  const auto optionPanel = [this](const QString& name) {
    auto* panel = new QWidget(pnlOptions);
    panel->setObjectName(name);
    pnlOptions->addWidget(panel);
    return panel;
  };
  QWidget* pnlClassic = optionPanel(QStringLiteral("pnlClassic"));
  auto* classic = new QFormLayout(pnlClassic);
  spnClassicRows = NamedSpin(pnlClassic, QStringLiteral("spnClassicRows"), 0, 100, 2);
  classic->addRow(QStringLiteral("Rows in table:"), spnClassicRows);
  spnClassicCols = NamedSpin(pnlClassic, QStringLiteral("spnClassicCols"), 0, 100, 2);
  classic->addRow(QStringLiteral("Columns:"), spnClassicCols);
  QWidget* pnlToolBar = optionPanel(QStringLiteral("pnlToolBar"));
  auto* toolbar = new QVBoxLayout(pnlToolBar);
  toolbar->addWidget(WrappedText(pnlToolBar, QStringLiteral("Enter the number of buttons do you want running down the left margin of "
                                                     "your table:")));
  spnToolBarButtons = NamedSpin(pnlToolBar, QStringLiteral("spnToolBarButtons"), 0, 30, 5);
  toolbar->addWidget(spnToolBarButtons);
  QWidget* pnlCalendar = optionPanel(QStringLiteral("pnlCalendar"));
  auto* calendar = new QFormLayout(pnlCalendar);
  spnCalenderYear = NamedSpin(pnlCalendar, QStringLiteral("spnCalenderYear"), 1, 3000, 1997);
  calendar->addRow(QStringLiteral("Select a calendar year:"), spnCalenderYear);
  spnCalendarRows = NamedSpin(pnlCalendar, QStringLiteral("spnCalendarRows"), 1, 100, 6);
  calendar->addRow(QStringLiteral("Number of rows:"), spnCalendarRows);
  // These three layouts have nothing to set, but each still needs a panel of its own, or the
  // layout number would no longer lead to the right place in the stack.
  for (auto [name, text] :
       {std::pair<const char*, const char*>{"pnlPresent", "A presentation table is used to display pictures, with a heading "
                                                          "and some related text. "},
        {"pnlHeadFoot", "Header and Footer tables are commonly used to display 'pages' of information. Until content is "
                        "placed in the table it will appear flat."},
        {"pnlMargin", "The margined table sets up a web page that is optimised for all screen resolutions. The width of the "
                      "table is normally set at 100%"}}) {
    QWidget* panel = optionPanel(QString::fromLatin1(name));
    (new QVBoxLayout(panel))->addWidget(WrappedText(panel, QString::fromUtf8(text)));
  }

  QWidget* colours = AddPage(pages, QStringLiteral("tabColors"));
  auto* p3 = new QGridLayout(colours);
  p3->addWidget(WrappedText(colours, QStringLiteral("Select the size and colors of the borders around your table.")), 0, 0, 1, 4);
  spnBorderThickness = NamedSpin(colours, QStringLiteral("spnBorderThickness"), 0, 1024, 1);
  p3->addWidget(BuddyLabel(colours, QStringLiteral("&Border Thickness"), spnBorderThickness), 1, 0);
  p3->addWidget(spnBorderThickness, 1, 1);
  pnlCellColor = Panel(colours, QStringLiteral("pnlCellColor"), 40, 20);
  pnlBCLight = Panel(colours, QStringLiteral("pnlBCLight"), 40, 20);
  pnlBCDark = Panel(colours, QStringLiteral("pnlBCDark"), 40, 20);
  btnColour = Button(colours, QStringLiteral("btnColour"), QStringLiteral("..."));
  btnColourLight = Button(colours, QStringLiteral("btnColourLight"), QStringLiteral("..."));
  btnColourDark = Button(colours, QStringLiteral("btnColourDark"), QStringLiteral("..."));
  int row = 2;
  // The tuples copy the pointers, so the panels and buttons have to exist before this loop.
  for (auto [caption, panel, button] : {std::tuple{"Cell color", pnlCellColor, btnColour},
                                        std::tuple{"Border color light", pnlBCLight, btnColourLight},
                                        std::tuple{"Border color dark", pnlBCDark, btnColourDark}}) {
    p3->addWidget(new QLabel(QString::fromLatin1(caption), colours), row, 0);
    p3->addWidget(panel, row, 1);
    p3->addWidget(button, row, 2);
    ++row;
  }
  // The sample: a table of nested panels in the chosen colours.
  panbackground = Panel(colours, QStringLiteral("panbackground"), 120, 90);
  auto* sample = new QVBoxLayout(panbackground);
  pantop = Panel(panbackground, QStringLiteral("pantop"), 100, 20);
  colorMiddle = Panel(panbackground, QStringLiteral("colorMiddle"), 100, 20);
  colorBottom = Panel(panbackground, QStringLiteral("colorBottom"), 100, 20);
  for (TColorPanel* panel : {pantop, colorMiddle, colorBottom}) sample->addWidget(panel);
  p3->addWidget(panbackground, 1, 3, 4, 1);
  pnlCellColorSelect = Panel(colours, QStringLiteral("pnlCellColorSelect"), 12, 12);
  pnlBCLSelect = Panel(colours, QStringLiteral("pnlBCLSelect"), 12, 12);
  pnlBCDSelect = Panel(colours, QStringLiteral("pnlBCDSelect"), 12, 12);
  auto* selects = new QHBoxLayout;
  // eventFilter compares against six colour panels, and all six are set before the first filter
  // goes in. These small ones answer a mouse release, the larger ones below a double click.
  for (TColorPanel* panel : {pnlCellColorSelect, pnlBCLSelect, pnlBCDSelect}) {
    selects->addWidget(panel);
    panel->installEventFilter(this);
  }
  for (TColorPanel* panel : {pnlCellColor, pnlBCLight, pnlBCDark}) panel->installEventFilter(this);
  p3->addLayout(selects, 5, 3);
  btnRestore = Button(colours, QStringLiteral("btnRestore"), QStringLiteral("&Restore"));
  p3->addWidget(btnRestore, 5, 0);
  p3->setRowStretch(6, 1);

  QWidget* cells = AddPage(pages, QStringLiteral("tabCellPosition"));
  auto* cellRow = new QHBoxLayout(cells);
  imgCellDiagram = new QLabel(cells);
  imgCellDiagram->setObjectName(QStringLiteral("imgCellDiagram"));
  cellRow->addWidget(imgCellDiagram, 0, Qt::AlignTop);
  // Each text over its box, so that the texts wrap in whatever room the
  // diagram leaves.
  auto* p4 = new QVBoxLayout;
  cellRow->addLayout(p4, 1);
  p4->addWidget(WrappedText(cells, QStringLiteral("Using the diagram on the left, decide how you want to position the cells within the "
                                        "framework of the table.")));
  spnCellSpacing = NamedSpin(cells, QStringLiteral("spnCellSpacing"), -999999, 999999, 0);
  spnCellPadding = NamedSpin(cells, QStringLiteral("spnCellPadding"), -999999, 999999, 0);
  // Each text's key moves to its box.
  for (auto [text, box] : {std::pair{"Cell &Spacing is the thickness of the frame around each cell.", spnCellSpacing},
                           std::pair{"Cell &Padding is the amount of room around the data in each cell.", spnCellPadding}}) {
    QLabel* label = WrappedText(cells, QString::fromLatin1(text));
    label->setBuddy(box);
    p4->addWidget(label);
    p4->addWidget(box, 0, Qt::AlignLeft);
  }
  // Connected after the boxes have been created with their starting values. DrawCellDiagram reads
  // both boxes itself, so one slot serves the two.
  for (QSpinBox* box : {spnCellSpacing, spnCellPadding})
    connect(box, &QSpinBox::valueChanged, this, &TfrmTableWizard::DrawCellDiagram);
  Label4 = WrappedText(cells, Model.UnitsNote, QStringLiteral("Label4"));
  p4->addWidget(Label4);
  p4->addStretch(1);

  QWidget* finish = AddPage(pages, QStringLiteral("tabFinish"));
  auto* p5 = new QVBoxLayout(finish);
  p5->addWidget(WrappedText(finish, QStringLiteral("To begin editing your table, click Finish")));
  p5->addWidget(WrappedText(finish, QStringLiteral("To automatically insert text into each cell describing the cells row and column, "
                                            "click any of the boxes below.")));
  p5->addWidget(WrappedText(finish, QStringLiteral("Commented text will not appear in the table when you preview it, while plain text "
                                            "will.")));
  cbxCommentedText = new QCheckBox(QStringLiteral("Insert &commented text"), finish);
  cbxCommentedText->setObjectName(QStringLiteral("cbxCommentedText"));
  cbxPlainText = new QCheckBox(QStringLiteral("Insert &plain text"), finish);
  cbxPlainText->setObjectName(QStringLiteral("cbxPlainText"));
  p5->addWidget(cbxCommentedText);
  p5->addWidget(cbxPlainText);
  p5->addStretch(1);

  for (auto [control, context] :
       {std::pair<QWidget*, int>{optClassicT, 152}, {optToolBarT, 153}, {optCalendarT, 154}, {optPresentT, 155},
        {optHeadFootT, 156}, {optMarginT, 157}, {cboWidthUnits, 148}, {txtTableWidth, 149}, {txtTableHeight, 150},
        {cboTableAlignment, 151}, {spnBorderThickness, 146}, {btnRestore, 147}, {spnCellSpacing, 144},
        {spnCellPadding, 145}, {cbxCommentedText, 142}, {cbxPlainText, 143}})
    SetHelpContext(control, context);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  // In the order of the other wizards' rows.
  BackButt = AddButton(buttons, QStringLiteral("BackButt"), QStringLiteral("&<< Back"));
  NextButt = AddButton(buttons, QStringLiteral("NextButt"), QStringLiteral("Next >&>"));
  FinishButt = AddButton(buttons, QStringLiteral("FinishButt"), QStringLiteral("&Finish"));
  CancelButt = AddButton(buttons, QStringLiteral("CancelButt"), QStringLiteral("&Cancel"));
  btnHelp = AddButton(buttons, QStringLiteral("btnHelp"), QStringLiteral("&Help"));
  layout->addLayout(buttons);
  KeepWizardDefault(this, NextButt, FinishButt);

  connect(NextButt, &QPushButton::clicked, this, &TfrmTableWizard::NextButtClick);
  connect(BackButt, &QPushButton::clicked, this, &TfrmTableWizard::BackButtClick);
  connect(CancelButt, &QPushButton::clicked, this, &QDialog::reject);
  connect(FinishButt, &QPushButton::clicked, this, &TfrmTableWizard::FinishButtClick);
  connect(btnHelp, &QPushButton::clicked, this, [this] { ShowHelpContext(HelpContext()); });
  connect(btnColour, &QPushButton::clicked, this, &TfrmTableWizard::btnColourClick);
  connect(btnColourLight, &QPushButton::clicked, this, &TfrmTableWizard::btnColourLightClick);
  connect(btnColourDark, &QPushButton::clicked, this, &TfrmTableWizard::btnColourDarkClick);
  connect(btnRestore, &QPushButton::clicked, this, &TfrmTableWizard::btnRestoreClick);
  // Gives the colour panels their first colours. It must wait until the last of them exists, since
  // the three Color methods between them touch them all.
  btnRestoreClick();
  ShowPage();
}

QList<TColorPanel*> TfrmTableWizard::SamplePanels() const { return {panbackground, pantop, colorMiddle, colorBottom}; }

// Only paints: the whole sample, the large panel and the small one. Model isn't changed, so a
// colour passed here directly shows in the dialog without reaching Model.
void TfrmTableWizard::ColorCells(const QColor& colour) {
  for (TColorPanel* panel : SamplePanels()) Fill(panel, colour);
  Fill(pnlCellColor, colour);
  Fill(pnlCellColorSelect, colour);
}

// The sample panels take the colour as their highlight edge and keep their fill, while the two
// panels that stand for the colour itself are filled with it.
void TfrmTableWizard::ColorBorderLight(const QColor& colour) {
  Fill(pnlBCLSelect, colour);
  for (TColorPanel* panel : SamplePanels()) panel->SetHighlightColor(colour);
  Fill(pnlBCLight, colour);
}

void TfrmTableWizard::ColorBorderDark(const QColor& colour) {
  Fill(pnlBCDSelect, colour);
  for (TColorPanel* panel : SamplePanels()) panel->SetShadowColor(colour);
  Fill(pnlBCDark, colour);
}

// The local colour goes in as the preset and comes back as the choice. When the picker returns
// false, both Model and the panels stay as they were. Otherwise the choice is stored first and
// then painted through apply, so panel and apply must belong to the same colour.
void TfrmTableWizard::PickFor(TColorPanel* panel, void (TfrmTableWizard::*apply)(const QColor&)) {
  QColor colour = panel->palette().color(QPalette::Window);
  if (!ColourControls().PickColour(this, colour)) return;
  // A reference into Model, so the assignment below changes the model itself. A panel other than
  // the first two counts as the dark border; a fourth colour would need its own case.
  TChosenColour& chosen = panel == pnlCellColor ? Model.CellColour : panel == pnlBCLight ? Model.BorderLight : Model.BorderDark;
  chosen = {colour, true};
  (this->*apply)(colour);
}

void TfrmTableWizard::btnColourClick() { PickFor(pnlCellColor, &TfrmTableWizard::ColorCells); }
void TfrmTableWizard::btnColourLightClick() { PickFor(pnlBCLight, &TfrmTableWizard::ColorBorderLight); }
void TfrmTableWizard::btnColourDarkClick() { PickFor(pnlBCDark, &TfrmTableWizard::ColorBorderDark); }

// Resets the model's colours and the panels in one go; the desktop colours are painted on the
// panels but not passed to Model. The border thickness box on the same page keeps its value.
void TfrmTableWizard::btnRestoreClick() {
  Model.Restore();
  ColorCells(Desktop(QPalette::Button));
  ColorBorderLight(Desktop(QPalette::Light));
  ColorBorderDark(Desktop(QPalette::Dark));
}

// Lets the colour panels act as buttons. The kind of event decides which set counts: a release for
// the three small ones, a double click for the three large ones. Everything else goes on to the
// base class.
bool TfrmTableWizard::eventFilter(QObject* watched, QEvent* event) {
  const bool select = event->type() == QEvent::MouseButtonRelease &&
                      (watched == pnlCellColorSelect || watched == pnlBCLSelect || watched == pnlBCDSelect);
  const bool doubleClick = event->type() == QEvent::MouseButtonDblClick &&
                           (watched == pnlCellColor || watched == pnlBCLight || watched == pnlBCDark);
  if (select || doubleClick) {
    // watched is one of the six panels here, so what is left after the cell and light pairs is the
    // dark pair.
    if (watched == pnlCellColorSelect || watched == pnlCellColor) btnColourClick();
    else if (watched == pnlBCLSelect || watched == pnlBCLight) btnColourLightClick();
    else btnColourDarkClick();
    return true;
  }
  return TTagDialog::eventFilter(watched, event);
}

// Copies the controls of all pages at once, whichever is showing, because they keep their values
// while hidden. Colours aren't read here, as PickFor has already stored them.
void TfrmTableWizard::ReadControls() {
  // An option's place in this array is its layout number: with optHeadFootT checked, the loop sets
  // Model.Layout to 4. With none checked it would keep its old value.
  const QRadioButton* options[] = {optClassicT, optToolBarT, optCalendarT, optPresentT, optHeadFootT, optMarginT};
  for (int i = 0; i < 6; ++i)
    if (options[i]->isChecked()) Model.Layout = i;
  Model.ClassicRows = spnClassicRows->value();
  Model.ClassicCols = spnClassicCols->value();
  Model.ToolBarButtons = spnToolBarButtons->value();
  Model.CalendarYear = spnCalenderYear->value();
  Model.CalendarRows = spnCalendarRows->value();
  Model.TableWidth = txtTableWidth->text();
  Model.TableHeight = txtTableHeight->text();
  Model.WidthPercent = cboWidthUnits->currentText() == QLatin1String("%");
  Model.HeightPercent = cboHeightUnits->currentText() == QLatin1String("%");
  Model.Alignment = cboTableAlignment->currentIndex();
  Model.BorderThickness = spnBorderThickness->value();
  Model.CellSpacing = spnCellSpacing->value();
  Model.CellPadding = spnCellPadding->value();
  Model.CommentedText = cbxCommentedText->isChecked();
  Model.PlainTextCells = cbxPlainText->isChecked();
}

// Carries state one way, from Model to the widgets, so it must run after a change of Model.Page.
// The button states come ready from the model.
void TfrmTableWizard::ShowPage() {
  pages->setCurrentIndex(Model.Page);
  imgWizard->setVisible(TTableWizardModel::PictureOnPage(Model.Page));
  BackButt->setEnabled(Model.BackEnabled);
  NextButt->setVisible(Model.NextShown);
  FinishButt->setVisible(Model.FinishShown);
  Label4->setText(Model.UnitsNote);
  // The choice made on the layout page selects the panel seen on the dimensions page, so
  // ReadControls has to run before this.
  pnlOptions->setCurrentIndex(Model.Layout);
  DrawCellDiagram();
}

// Mixes two sources: the layout comes from Model, so a newly checked option counts only after
// ReadControls, while spacing and padding come straight from the boxes and follow them as they
// change.
void TfrmTableWizard::DrawCellDiagram() {
  imgCellDiagram->setPixmap(
      QPixmap::fromImage(TableCellDiagram(Model.Layout, spnCellSpacing->value(), spnCellPadding->value())));
}

// The controls are read before the model moves on, so it steps with current values, and ShowPage
// comes last to show the result.
void TfrmTableWizard::NextButtClick() {
  ReadControls();
  Model.Next();
  ShowPage();
}

void TfrmTableWizard::BackButtClick() {
  ReadControls();
  Model.Back();
  ShowPage();
}

// Reading again is needed even though Next has done so, since the check boxes on the last page can
// change after that.
void TfrmTableWizard::FinishButtClick() {
  ReadControls();
  // With no document open there is nowhere to put the table.
  if (TfrmDoc* doc = MDI() ? MDI()->ActiveDocument() : nullptr) doc->SetSelText(Model.MakeTable());
  // Runs with or without a document, so the dialog closes as accepted either way.
  accept();
}

}  // namespace tabrix
