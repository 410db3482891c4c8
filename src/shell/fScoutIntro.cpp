/*
 * Runs a set-up wizard that offers toolbars, Resource Manager panels and a preview, and stores the
 * answers as settings. The page flow and the answers live in a wizard object without widgets, and
 * the dialog is a view over it. A button click copies the controls into the wizard, calls one
 * wizard method, then either closes the dialog or copies the wizard back into the controls.
 * Choices stay in memory until the user finishes, takes the Hardcore path or confirms a cancel;
 * these write the panel placements, toolbar visibility and editor options in one go. Several
 * tables are matched by position, so their orders must change together.
 */
#include "shell/fScoutIntro.h"

#include "common/uOptions.h"
#include "common/uUIChores.h"
#include "common/uWizardDefault.h"
#include "platform/MessageDlg.h"
#include "platform/Registry.h"
#include "shell/uCommandIcons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <sys/sysinfo.h>

namespace tabrix {

namespace {

using P = TResourcePanel;

// Ends in a backslash because WritePanelPlacement appends the panel's group and name to it; the
// toolbars' key is used as it stands and has none.
const QString kResourceKey = QStringLiteral("Software\\Brindle\\Tabrix5\\Config\\Resource\\");
const QString kToolbarsKey = QStringLiteral("Software\\Brindle\\Tabrix5\\Config\\Toolbars");

// The beginner's pages and the panel each one offers, in page order.
constexpr std::pair<TIntroPage, P> kBeginnerPages[] = {
    {TIntroPage::tabLocal, P::Files},       {TIntroPage::tabPropertySheet, P::PSheet},
    {TIntroPage::tabWebsites, P::Projects}, {TIntroPage::tabHTMLTags, P::Tags},
    {TIntroPage::tabKitbagz, P::Kitbags},   {TIntroPage::tabMacros, P::Macros},
    {TIntroPage::tabInternet, P::Internet}, {TIntroPage::tabBookmarks, P::Faves},
    {TIntroPage::tabExtended, P::ExtChar},  {TIntroPage::tabClipboard, P::Clipboard}};

// Gives the page's row in kBeginnerPages, or -1 for a page outside that table. Row 0 is a valid
// answer, so callers have to choose between testing for >= 0 and > 0.
int BeginnerIndex(TIntroPage page) {
  for (int i = 0; i < int(std::size(kBeginnerPages)); ++i)
    if (kBeginnerPages[i].first == page) return i;
  return -1;
}

// Indexed by the row in the toolbar list, so the order has to match kToolbarDescriptions and
// ToolbarItems: row 2 is Insert in all three.
const char* const kToolbarPictures[] = {"bmpFileToolbar",       "bmpEditToolbar",  "bmpInsertTolbar",
                                        "bmpFormatToolbar",     "bmpnavigationToolbar", "bmpStyleToolbar",
                                        "bmpColorToolbar"};
const char* const kToolbarDescriptions[] = {"Commonly used file functions.",
                                            "Commonly used Clipboard functions.",
                                            "Inserts HTML objects such as URLs and Images.",
                                            "Text Formating operations such as Bold and Italic.",
                                            "Allows quick navigation of a document.",
                                            "The creation and editing of Style Sheets.",
                                            "Acts as a Clipboard for your favorite colors."};
// In the order of PanelOrder, not of the panel enumeration: index 4 is Macros and index 5,
// "bmpMultiline", belongs to Clipboard.
const char* const kPanelPictures[] = {"bmpLocalFilesPanel", "bmppropertysheetpanel", "bmpWebsitespanel",
                                      "bmpTagsPanel",       "bmpMacrosPanel",        "bmpMultiline",
                                      "bmpKitbagzpanel",    "bmpInternetPanel",      "bmpbookmarksPanel",
                                      "bmpExtendedPanel"};

// The zero-based row of "Color", the last of the seven toolbars; WriteToolbars stores this one
// apart from the other six.
constexpr int kColourToolbarItem = 6;
// In bytes, and the test against it is strictly greater: a machine with 16,777,216 bytes stays
// below it and gets Scout switched off by default.
constexpr std::uint64_t kScoutMemory = 17000000;

// Which side each panel takes on the beginner's and intermediate paths.
bool LevelSideLeft(P panel) {
  // Tags, Macros, Internet and ExtChar fall through to the right side. ApplyHardcoreSettings
  // doesn't use this table: it also puts Kitbags and Clipboard on the right.
  switch (panel) {
    case P::Files:
    case P::PSheet:
    case P::Projects:
    case P::Kitbags:
    case P::Faves:
    case P::Clipboard:
      return true;
    default:
      return false;
  }
}

void WriteToolbars(const std::array<bool, 7>& visible) {
  TTabrixOptions& options = TabrixOptions();
  // Toolbar numbers in the options start at 1 while the array starts at 0, so visible[0] (File)
  // goes to toolbar 1 and visible[5] (Style) to toolbar 6. The seventh entry is written straight
  // to the registry below.
  for (int n = 1; n <= 6; ++n) options.SetToolbarVisible(n, visible[size_t(n - 1)] ? QStringLiteral("1") : QStringLiteral("0"));
  TRegIniFile(kToolbarsKey)
      .WriteString(QStringLiteral("ToolbarColors"), QStringLiteral("Visible"),
                   visible[kColourToolbarItem] ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace

// Gives the installed memory in bytes, or no value when the system call fails, so that a caller
// can tell "unknown" from "little".
std::optional<std::uint64_t> TotalPhysicalMemory() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return std::nullopt;
  // The kernel reports totalram in blocks of mem_unit bytes. Widening before the multiplication
  // keeps the product from overflowing where the field is 32 bits wide: 4,194,304 blocks of 1024
  // bytes make 4,294,967,296.
  return std::uint64_t(info.totalram) * info.mem_unit;
}

// Stores where one panel sits and whether it shows. A key that can't be opened leaves the panel's
// settings as they were, and the caller isn't told.
void WritePanelPlacement(TResourcePanel panel, bool left, bool visible) {
  const TResourcePanelInfo& info = ResourcePanelInfo(panel);
  TRegistry reg;
  if (!reg.OpenKey(kResourceKey + QString::fromLatin1(info.Group) + QLatin1Char('\\') + QString::fromLatin1(info.Name),
                   true))
    return;
  // A hidden panel still gets a side and is marked as docked; only "Visible" differs. The current
  // and the last dock are set alike so that they agree.
  const QString dock = left ? QStringLiteral("dockLeft") : QStringLiteral("dockRight");
  reg.WriteString(QStringLiteral("DockedTo"), dock);
  reg.WriteString(QStringLiteral("LastDocked"), dock);
  reg.WriteString(QStringLiteral("Docked"), QStringLiteral("1"));
  reg.WriteString(QStringLiteral("Visible"), visible ? QStringLiteral("1") : QStringLiteral("0"));
  reg.CloseKey();
}

// Translates a row of the intermediate panel list into a panel. The list is filled, read and
// refreshed through this order, and kPanelPictures follows it, so a new order here needs the
// pictures moved as well.
const std::array<TResourcePanel, kResourcePanelCount>& TScoutIntroWizard::PanelOrder() {
  static const std::array<TResourcePanel, kResourcePanelCount> order = {
      P::Files, P::PSheet, P::Projects, P::Tags, P::Macros, P::Clipboard, P::Kitbags, P::Internet, P::Faves, P::ExtChar};
  return order;
}

// The row numbers double as indexes into ToolbarChecked and the toolbar picture and description
// tables.
const QStringList& TScoutIntroWizard::ToolbarItems() {
  static const QStringList items = {QStringLiteral("File"),       QStringLiteral("Edit"),   QStringLiteral("Insert"),
                                    QStringLiteral("Format"),     QStringLiteral("Navigation"),
                                    QStringLiteral("Style "),     QStringLiteral("Color")};
  return items;
}

// The wizard keeps only the index of the chosen entry, and PresetBeginnerPanels compares it with
// 2, meaning 1024x768. An entry inserted before that one would shift the threshold.
const QStringList& TScoutIntroWizard::Resolutions() {
  static const QStringList items = {QStringLiteral("640x480"), QStringLiteral("800x600"), QStringLiteral("1024x768"),
                                    QStringLiteral("1280x1024"), QStringLiteral("1600x1200")};
  return items;
}

const QString& TScoutIntroWizard::CancelQuestion() {
  static const QString text = QStringLiteral(
      "Cancelling this Wizard will default to the Hardcore settings. Are you sure you want to cancel this wizard?");
  return text;
}

// An item outside 0 to 6 gives an empty name instead of reading past the table; the description
// lookup does the same.
QString TScoutIntroWizard::ToolbarPicture(int item) {
  return item >= 0 && item < 7 ? QString::fromLatin1(kToolbarPictures[item]) : QString();
}
QString TScoutIntroWizard::ToolbarDescription(int item) {
  return item >= 0 && item < 7 ? QString::fromLatin1(kToolbarDescriptions[item]) : QString();
}
QString TScoutIntroWizard::PanelPicture(int listIndex) {
  return listIndex >= 0 && listIndex < kResourcePanelCount ? QString::fromLatin1(kPanelPictures[listIndex]) : QString();
}

TScoutIntroWizard::TScoutIntroWizard() { BeginnerChecked.fill(true); }

// Skips the remaining pages: the settings are written at once, and Closed tells the dialog's Act
// to end.
void TScoutIntroWizard::btnHardcoreClick() {
  ApplyHardcoreSettings();
  Closed = true;
}

// Starts the path with a single panel list. The loop only switches panels on, so ticks the user
// gave other panels survive a trip back to the first page, while these five are ticked afresh.
void TScoutIntroWizard::btnIntermediateClick() {
  WizardButtonsShown = true;
  Beginner = false;
  OkCaption = QStringLiteral("&Next >>");
  Page = TIntroPage::tabIntro;
  for (P panel : {P::Files, P::PSheet, P::Projects, P::Tags, P::Kitbags}) PanelChecked[size_t(panel)] = true;
}

// Panel ticks aren't preset here because one of them depends on the screen resolution, which is
// asked on the next page; btnOkClick presets them when that page is left.
void TScoutIntroWizard::btnBeginnerClick() {
  WizardButtonsShown = true;
  Beginner = true;
  OkCaption = QStringLiteral("&Next >>");
  Page = TIntroPage::tabIntro;
}

// Moves one page forward. The beginner's panel pages are handled first through their table, and
// the last of them, Clipboard, leads to tabScout; the switch covers the pages around them.
void TScoutIntroWizard::btnOkClick() {
  const int beginnerPage = BeginnerIndex(Page);
  if (beginnerPage >= 0) {
    Page = beginnerPage + 1 < int(std::size(kBeginnerPages)) ? kBeginnerPages[beginnerPage + 1].first
                                                              : TIntroPage::tabScout;
    return;
  }
  switch (Page) {
    case TIntroPage::tabIntro:
      // Runs each time the introduction is left forwards, so going back to it and on again resets
      // the toolbar ticks and, for a beginner, the panel ticks.
      ToolbarChecked.fill(true);
      if (Beginner) PresetBeginnerPanels();
      Page = TIntroPage::tabToolbars;
      break;
    case TIntroPage::tabToolbars:
      Page = Beginner ? TIntroPage::tabLocal : TIntroPage::tabIntermediate;
      break;
    case TIntroPage::tabIntermediate:
      Page = TIntroPage::tabScout;
      break;
    case TIntroPage::tabScout:
      // A failure while probing memory must not hold the user on this page: the exception is
      // dropped, the choices keep whatever values they have by then, and the wizard moves on.
      try {
        DetectPreviewOptions();
      } catch (...) {
      }
      Page = TIntroPage::tabScout2;
      break;
    case TIntroPage::tabScout2:
      // The caption belongs to the last page only; btnBackClick restores "Next" when that page is
      // left backwards.
      OkCaption = QStringLiteral("&Finish");
      Page = TIntroPage::tabFinish;
      break;
    case TIntroPage::tabFinish:
      // Both branches end in ApplyLevelSettings, which sets Closed, so Page needn't change here.
      if (Beginner) ApplyBeginnerSettings();
      else ApplyIntermediateSettings();
      break;
    default:
      break;
  }
}

// Reverses btnOkClick without undoing any choice.
void TScoutIntroWizard::btnBackClick() {
  const int beginnerPage = BeginnerIndex(Page);
  // The test is > 0 because the first panel page has no earlier row; tabLocal falls to the switch
  // below, which leads back to the toolbars.
  if (beginnerPage > 0) {
    Page = kBeginnerPages[beginnerPage - 1].first;
    return;
  }
  switch (Page) {
    case TIntroPage::tabIntro:
      Page = TIntroPage::tabUserType;
      // The user type page carries its own three buttons, so the Back, Cancel and Next row is
      // hidden again.
      WizardButtonsShown = false;
      break;
    case TIntroPage::tabToolbars:
      Page = TIntroPage::tabIntro;
      break;
    case TIntroPage::tabLocal:
    case TIntroPage::tabIntermediate:
      Page = TIntroPage::tabToolbars;
      break;
    case TIntroPage::tabScout:
      // Names the last row of kBeginnerPages outright, so this must change if another page comes
      // to end that table.
      Page = Beginner ? TIntroPage::tabClipboard : TIntroPage::tabIntermediate;
      break;
    case TIntroPage::tabScout2:
      Page = TIntroPage::tabScout;
      break;
    case TIntroPage::tabFinish:
      Page = TIntroPage::tabScout2;
      OkCaption = QStringLiteral("&Next >>");
      break;
    default:
      break;
  }
}

void TScoutIntroWizard::btnCancelClick(bool confirmed) {
  // A refused confirmation changes nothing, and the wizard stays on its page. A confirmed one has
  // the same effect as choosing Hardcore, as CancelQuestion warns.
  if (!confirmed) return;
  ApplyHardcoreSettings();
  Closed = true;
}

// Sets the beginner's starting ticks from the resolution. Ten panels are covered between the loop
// and the three lines after it, so no earlier tick survives.
void TScoutIntroWizard::PresetBeginnerPanels() {
  for (P panel : {P::Files, P::PSheet, P::Projects, P::Kitbags, P::Tags, P::Internet, P::Clipboard})
    BeginnerChecked[size_t(panel)] = true;
  // Index 2 is 1024x768: at 800x600, index 1, the Macros panel starts unticked.
  BeginnerChecked[size_t(P::Macros)] = Resolution >= 2;
  BeginnerChecked[size_t(P::Faves)] = false;
  BeginnerChecked[size_t(P::ExtChar)] = false;
}

// Proposes preview settings from the memory size and the engine's presence. It runs on each step
// from tabScout to tabScout2, so its proposals replace what was chosen on tabScout2 before going
// back.
void TScoutIntroWizard::DetectPreviewOptions() {
  const QString slow =
      QStringLiteral("Using the system web engine instead of Tabrix's internal previewer, can slow down Tabrixs performance.");
  // Memory is a replaceable function; when none is set, the size counts as unknown.
  const std::optional<std::uint64_t> memory = Memory ? Memory() : std::nullopt;
  // There are three outcomes. Above the limit Scout is on, with the system engine preselected if
  // its version is above 0; at or below the limit Scout is off and the engine fields keep their
  // values; with the size unknown all of these stay as they were.
  if (memory && *memory > kScoutMemory) {
    UseScout = true;
    if (BrowserControlVersion > 0) {
      lblIEFound = QStringLiteral("Tabrix has detected that you have the system web engine installed on your system.");
      ScoutIEEnabled = true;
      ScoutIEChosen = true;
    } else {
      lblIEFound = QStringLiteral(
          "Tabrix cannot detect the system web engine on your system, and is defaulting to the internal Tabrix Scout.");
      ScoutIEEnabled = false;
      ScoutIEChosen = false;
    }
  } else if (memory) {
    UseScout = false;
  }
  // Whole kilobytes, rounded down: 8,589,934,592 bytes read as 8388608 k. With the size unknown
  // only the speed warning is shown.
  lblRAM = memory ? QStringLiteral("You currently have ") + QString::number(*memory / 1024) +
                        QStringLiteral(" k Ram available. ") + slow
                  : slow;
}

// Writes a fixed set-up without looking at any tick: of the panels only Projects and PSheet are
// visible, and the other eight are stored hidden but with a side.
void TScoutIntroWizard::ApplyHardcoreSettings() {
  WritePanelPlacement(P::Projects, true, true);
  WritePanelPlacement(P::PSheet, true, true);
  WritePanelPlacement(P::Files, true, false);
  WritePanelPlacement(P::Internet, false, false);
  for (P panel : {P::Kitbags, P::Tags, P::Clipboard, P::ExtChar, P::Macros}) WritePanelPlacement(panel, false, false);
  WritePanelPlacement(P::Faves, true, false);
  std::array<bool, 7> all;
  // A local std::array of bool starts with indeterminate values, so it has to be filled before
  // WriteToolbars reads it.
  all.fill(true);
  WriteToolbars(all);
  TTabrixOptions& options = TabrixOptions();
  options.SetShowGutter(true);
  options.SetLineGutter(false);
  options.SetImageGutter(true);
  options.SetLowMemDoc(true);
  // Without a detected engine the stored engine choice is left alone, not cleared.
  if (BrowserControlVersion > 0) options.SetIEScout(true);
}

// Shared end of the beginner's and intermediate paths. The array is indexed by the panel's
// enumeration value, not by its list row, which is why TakeChoices translates rows before storing
// them.
void TScoutIntroWizard::ApplyLevelSettings(const std::array<bool, kResourcePanelCount>& visible) {
  for (P panel : {P::Files, P::PSheet, P::Projects, P::Tags, P::Kitbags, P::Macros, P::Internet, P::Faves, P::ExtChar,
                  P::Clipboard})
    WritePanelPlacement(panel, LevelSideLeft(panel), visible[size_t(panel)]);
  WriteToolbars(ToolbarChecked);
  TTabrixOptions& options = TabrixOptions();
  options.SetShowGutter(true);
  options.SetLineGutter(true);
  options.SetImageGutter(true);
  // LowMemDoc is stored as the opposite of using Scout. The engine choice is written only when
  // Scout is on; otherwise the earlier stored value remains.
  if (UseScout) {
    options.SetLowMemDoc(false);
    options.SetIEScout(ScoutIEChosen);
  } else {
    options.SetLowMemDoc(true);
  }
  // Set last, after the settings are written, because Act closes the dialog as soon as it sees
  // this.
  Closed = true;
}

void TScoutIntroWizard::ApplyBeginnerSettings() { ApplyLevelSettings(BeginnerChecked); }
void TScoutIntroWizard::ApplyIntermediateSettings() { ApplyLevelSettings(PanelChecked); }

// ---------------------------------------------------------------------------
// The form

namespace {

QLabel* Text(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

QString LevelCaption(bool beginner) {
  return beginner ? QStringLiteral("Beginner Tabrix User") : QStringLiteral("Intermediate Tabrix User");
}

QPixmap Picture(const QString& name) { return QPixmap::fromImage(ResourceBitmap(name)); }

}  // namespace

// Builds the pages first, since that creates the buttons and lists the connections below need,
// then the button row, and fills the controls from the wizard near the end.
TfrmScoutIntro::TfrmScoutIntro(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmScoutIntro"));
  setWindowTitle(QStringLiteral("Welcome to Tabrix "));
  // CustomizeWindowHint drops the default title bar controls, leaving a title without a close
  // button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* column = new QVBoxLayout(this);
  pageIntroWizard = new QStackedWidget(this);
  pageIntroWizard->setObjectName(QStringLiteral("pageIntroWizard"));
  column->addWidget(pageIntroWizard, 1);
  // Pages are added in enumeration order, so a page's index in the stack equals its TIntroPage
  // value; ShowState relies on that, and tabFinish must stay the last value.
  for (int page = 0; page <= int(TIntroPage::tabFinish); ++page) pageIntroWizard->addWidget(BuildPage(TIntroPage(page)));

  pnlWizard = new QWidget(this);
  pnlWizard->setObjectName(QStringLiteral("pnlWizard"));
  auto* buttons = new QHBoxLayout(pnlWizard);
  const auto button = [&](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), pnlWizard);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default, so focus on Back or Cancel would otherwise make
    // Enter press that button.
    b->setAutoDefault(false);
    return b;
  };
  btnHelp = button("btnHelp", "&Help");
  btnHelp->hide();
  btnBack = button("btnBack", "<< &Back");
  btnCancel = button("btnCancel", "&Cancel");
  // A provisional caption: ShowState replaces it with the wizard's own before the dialog is shown.
  btnOk = button("btnOk", "&Ok");
  buttons->addWidget(btnHelp);
  buttons->addStretch();
  buttons->addWidget(btnBack);
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnOk);
  column->addWidget(pnlWizard);
  KeepWizardDefault(this, btnOk, nullptr);

  connect(btnHardcore, &QPushButton::clicked, this, [this] { Act([this] { Wizard.btnHardcoreClick(); }); });
  connect(btnIntermediate, &QPushButton::clicked, this, [this] { Act([this] { Wizard.btnIntermediateClick(); }); });
  connect(btnBeginner, &QPushButton::clicked, this, [this] { Act([this] { Wizard.btnBeginnerClick(); }); });
  connect(btnOk, &QPushButton::clicked, this, [this] { Act([this] { Wizard.btnOkClick(); }); });
  connect(btnBack, &QPushButton::clicked, this, [this] { Act([this] { Wizard.btnBackClick(); }); });
  connect(btnCancel, &QPushButton::clicked, this, [this] {
    Act([this] {
      // The question is asked inside Act, after the choices have been taken, so answering No
      // returns to the same page with the ticks intact.
      Wizard.btnCancelClick(MessageDlg(TScoutIntroWizard::CancelQuestion(), mtConfirmation, mbYes | mbNo) == mrYes);
    });
  });
  connect(chkToolbars, &QListWidget::currentRowChanged, this, [this](int row) {
    // The row is -1 when the list has no current item; the last description and picture then stay.
    if (row < 0) return;
    lblToolbar->setText(TScoutIntroWizard::ToolbarDescription(row));
    imgToolbar->setPixmap(Picture(TScoutIntroWizard::ToolbarPicture(row)));
  });
  connect(chklstPanels, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) imgPanel->setPixmap(Picture(TScoutIntroWizard::PanelPicture(row)));
  });
  // Selecting the first rows after the connections are made lets the handlers above load the first
  // pictures.
  chklstPanels->setCurrentRow(0);
  chkToolbars->setCurrentRow(0);
  // Has to follow the selection above, whose handler has just set the table's text for row 0; that
  // text comes back when the row is selected again.
  lblToolbar->setText(QStringLiteral("Commonly used file functions"));
  ShowState();
  // A fixed border: the pages are laid out for this one size, and a window
  // manager offers no maximize for a window that cannot grow.
  setFixedSize(QSize(640, 440).expandedTo(minimumSizeHint()));
}

// Builds one page and stores the controls the dialog needs later in its members. Panel pages share
// one layout and return early; the others are told apart in the switch.
QWidget* TfrmScoutIntro::BuildPage(TIntroPage page) {
  auto* widget = new QWidget(pageIntroWizard);
  // The picture and level helpers capture this pointer by reference, so it must be set before
  // either is called.
  QBoxLayout* layout = nullptr;
  const auto picture = [&](const QString& name, const QString& resource) {
    auto* label = new QLabel(widget);
    label->setObjectName(name);
    label->setPixmap(Picture(resource));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(label);
  };
  // The introduction, the toolbars and the finish show the wizards' picture
  // beside what they say.
  if (const char* paintBox = page == TIntroPage::tabIntro      ? "paintIntro"
                             : page == TIntroPage::tabToolbars ? "paintToolbars"
                             : page == TIntroPage::tabFinish   ? "paintFinish"
                                                               : nullptr) {
    auto* row = new QHBoxLayout(widget);
    auto* wizardPicture = new TWizardPicture(widget);
    wizardPicture->setObjectName(QString::fromLatin1(paintBox));
    wizardPicture->setFixedSize(130, 260);
    row->addWidget(wizardPicture, 0, Qt::AlignTop);
    // Made without a parent because the row adopts it in the next statement; a layout given the
    // widget as parent would clash with the row already installed there.
    layout = new QVBoxLayout;
    row->addLayout(layout, 1);
  } else {
    layout = new QVBoxLayout(widget);
  }
  const auto level = [&] {
    auto* label = Text(QString(), widget);
    // Pages share this object name on purpose: the label starts empty, and ShowState finds all
    // labels of that name to set the user level.
    label->setObjectName(QStringLiteral("lblLevel"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    layout->addWidget(label);
  };
  const int beginnerPage = BeginnerIndex(page);
  if (beginnerPage >= 0) {
    const P panel = kBeginnerPages[beginnerPage].second;
    const QString caption = QString::fromLatin1(ResourcePanelInfo(panel).Caption);
    level();
    layout->addWidget(Text(QStringLiteral("The ") + caption +
                               QStringLiteral(" panel sits in the Resource Manager at the side of the main window. "
                                              "You can show or hide it later from View, Resource Manager."),
                           widget));
    auto* box = new QCheckBox(QStringLiteral("Show ") + caption + QStringLiteral(" Resource Panel"), widget);
    // Drops the first four characters of the panel's name: a name of the form tpnlFiles would give
    // chkShowFiles.
    box->setObjectName(QStringLiteral("chkShow") + QString::fromLatin1(ResourcePanelInfo(panel).Name).mid(4));
    // Filed under the panel's enumeration value. TakeChoices and ShowState use each slot without a
    // null check, so a panel needs a row in kBeginnerPages to get its box.
    chkBeginner[size_t(panel)] = box;
    layout->addWidget(box);
    const auto& order = TScoutIntroWizard::PanelOrder();
    // Pictures are stored in list order, so the panel's position in PanelOrder is looked up first:
    // Macros is at 4, which gives "bmpMacrosPanel".
    picture(QStringLiteral("img") + QString::fromLatin1(ResourcePanelInfo(panel).Name).mid(4),
            TScoutIntroWizard::PanelPicture(int(std::find(order.begin(), order.end(), panel) - order.begin())));
    layout->addStretch();
    return widget;
  }
  switch (page) {
    case TIntroPage::tabUserType: {
      layout->addWidget(Text(QStringLiteral("What type of Tabrix user are you?"), widget));
      // Takes the member pointer by reference, so that the constructor can connect the button made
      // here.
      const auto levelButton = [&](QPushButton*& button, const char* name, const char* caption, const char* text) {
        button = new QPushButton(QString::fromLatin1(caption), widget);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(CommandIcon(QStringLiteral("bmpTabrixLink")));
        auto* row = new QHBoxLayout;
        row->addWidget(button);
        row->addWidget(Text(QString::fromLatin1(text), widget), 1);
        layout->addLayout(row);
      };
      levelButton(btnHardcore, "btnHardcore", "I'm Hardcore",
            "You know your way around HTML: Tabrix starts with all its toolbars, the WebSites and HTML Property "
            "Sheet panels and no preview pane.");
      levelButton(btnIntermediate, "btnIntermediate", "I'm an Intermediate",
            "Choose the toolbars and the Resource Manager panels from two lists, then the preview.");
      levelButton(btnBeginner, "btnBeginner", "I'm a Beginner",
            "A page for each part of Tabrix, so that you can decide what to show.");
      layout->addStretch();
      break;
    }
    case TIntroPage::tabIntro:
      level();
      layout->addWidget(Text(QStringLiteral("The next pages set up Tabrix for the way you work. Which screen "
                                            "resolution do you use?"),
                             widget));
      cmbRes = new QComboBox(widget);
      cmbRes->setObjectName(QStringLiteral("cmbRes"));
      cmbRes->addItems(TScoutIntroWizard::Resolutions());
      layout->addWidget(cmbRes);
      layout->addStretch();
      break;
    case TIntroPage::tabToolbars: {
      level();
      layout->addWidget(Text(QStringLiteral("Tick the toolbars you would like to see."), widget));
      auto* row = new QHBoxLayout;
      chkToolbars = new QListWidget(widget);
      chkToolbars->setObjectName(QStringLiteral("chkToolbars"));
      for (const QString& item : TScoutIntroWizard::ToolbarItems()) {
        auto* entry = new QListWidgetItem(item, chkToolbars);
        // A list item shows a check box only once it has a check state, so this is needed even
        // though ShowState sets the real value later.
        entry->setCheckState(Qt::Unchecked);
      }
      chkToolbars->setFixedWidth(130);
      row->addWidget(chkToolbars);
      lblToolbar = Text(QString(), widget);
      lblToolbar->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      row->addWidget(lblToolbar, 1);
      layout->addLayout(row);
      // The toolbar as the main window shows it, below: the widest takes
      // the page's whole width.
      imgToolbar = new QLabel(widget);
      imgToolbar->setObjectName(QStringLiteral("imgToolbar"));
      imgToolbar->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      imgToolbar->setMinimumHeight(30);
      layout->addWidget(imgToolbar);
      break;
    }
    case TIntroPage::tabIntermediate: {
      level();
      layout->addWidget(Text(QStringLiteral("Tick the Resource Manager panels you would like to see."), widget));
      auto* row = new QHBoxLayout;
      chklstPanels = new QListWidget(widget);
      chklstPanels->setObjectName(QStringLiteral("chklstPanels"));
      // Rows must follow PanelOrder, since TakeChoices and ShowState map row numbers back through
      // it.
      for (P panel : TScoutIntroWizard::PanelOrder()) {
        auto* entry = new QListWidgetItem(QString::fromLatin1(ResourcePanelInfo(panel).Caption), chklstPanels);
        entry->setCheckState(Qt::Unchecked);
      }
      row->addWidget(chklstPanels);
      imgPanel = new QLabel(widget);
      imgPanel->setObjectName(QStringLiteral("imgPanel"));
      imgPanel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      row->addWidget(imgPanel, 1);
      layout->addLayout(row);
      break;
    }
    case TIntroPage::tabScout:
      level();
      layout->addWidget(Text(QStringLiteral("Scout shows the page you are editing as a browser would, in a pane "
                                            "below the documents, and follows your changes as you type."),
                             widget));
      picture(QStringLiteral("imgScout"), QStringLiteral("bmpScoutPanel"));
      layout->addStretch();
      break;
    case TIntroPage::tabScout2:
      level();
      lblIEFound = Text(QString(), widget);
      lblIEFound->setObjectName(QStringLiteral("lblIEFound"));
      lblRAM = Text(QString(), widget);
      lblRAM->setObjectName(QStringLiteral("lblRAM"));
      // The two radio buttons share a parent, so Qt makes them exclusive: checking one unchecks
      // the other.
      radScoutTabrix = new QRadioButton(QStringLiteral("Tabrix Viewer"), widget);
      radScoutTabrix->setObjectName(QStringLiteral("radScoutTabrix"));
      radScoutIE = new QRadioButton(QStringLiteral("System Web Engine"), widget);
      radScoutIE->setObjectName(QStringLiteral("radScoutIE"));
      chkUseScout = new QCheckBox(QStringLiteral("Use Scout"), widget);
      chkUseScout->setObjectName(QStringLiteral("chkUseScout"));
      // The element type is spelled out because the list mixes label, check box and radio button
      // pointers, from which no common type would be deduced.
      for (QWidget* w : std::initializer_list<QWidget*>{lblIEFound, lblRAM, chkUseScout, radScoutTabrix, radScoutIE})
        layout->addWidget(w);
      picture(QStringLiteral("imgScout2"), QStringLiteral("bmpScoutPanel"));
      layout->addStretch();
      break;
    case TIntroPage::tabFinish:
      level();
      layout->addWidget(Text(QStringLiteral("That is all. The toolbars can be changed from View, Toolbars, the "
                                            "panels from View, Resource Manager, and everything else from Edit, "
                                            "Preferences. Press Finish to start Tabrix."),
                             widget));
      layout->addStretch();
      break;
    default:
      break;
  }
  return widget;
}

// Every button first takes what the user changed in the controls, then lets
// the wizard act, then shows where it went.
void TfrmScoutIntro::Act(const std::function<void()>& work) {
  // Without this step first, ShowState would put the wizard's old values over what the user has
  // just ticked.
  TakeChoices();
  work();
  // A confirmed cancel arrives here too, so the dialog's result is Accepted for it just as for
  // Finish and Hardcore.
  if (Wizard.Closed) {
    accept();
    return;
  }
  ShowState();
}

// Copies the controls of all pages, not just the visible one. This is harmless because ShowState
// keeps the hidden pages in step with the wizard.
void TfrmScoutIntro::TakeChoices() {
  for (int i = 0; i < chkToolbars->count(); ++i)
    Wizard.ToolbarChecked[size_t(i)] = chkToolbars->item(i)->checkState() == Qt::Checked;
  for (int i = 0; i < chklstPanels->count(); ++i)
    Wizard.PanelChecked[size_t(TScoutIntroWizard::PanelOrder()[size_t(i)])] =
        chklstPanels->item(i)->checkState() == Qt::Checked;
  for (size_t i = 0; i < chkBeginner.size(); ++i) Wizard.BeginnerChecked[i] = chkBeginner[i]->isChecked();
  Wizard.Resolution = cmbRes->currentIndex();
  Wizard.UseScout = chkUseScout->isChecked();
  Wizard.ScoutIEChosen = radScoutIE->isChecked();
}

// The reverse of TakeChoices, with the page, captions and detection texts added. It must set
// whatever TakeChoices reads, or the next click would carry a stale control value back into the
// wizard.
void TfrmScoutIntro::ShowState() {
  pageIntroWizard->setCurrentIndex(int(Wizard.Page));
  pnlWizard->setVisible(Wizard.WizardButtonsShown);
  btnOk->setText(Wizard.OkCaption);
  for (QLabel* label : findChildren<QLabel*>(QStringLiteral("lblLevel"))) label->setText(LevelCaption(Wizard.Beginner));
  for (int i = 0; i < chkToolbars->count(); ++i)
    chkToolbars->item(i)->setCheckState(Wizard.ToolbarChecked[size_t(i)] ? Qt::Checked : Qt::Unchecked);
  for (int i = 0; i < chklstPanels->count(); ++i)
    chklstPanels->item(i)->setCheckState(
        Wizard.PanelChecked[size_t(TScoutIntroWizard::PanelOrder()[size_t(i)])] ? Qt::Checked : Qt::Unchecked);
  for (size_t i = 0; i < chkBeginner.size(); ++i) chkBeginner[i]->setChecked(Wizard.BeginnerChecked[i]);
  cmbRes->setCurrentIndex(Wizard.Resolution);
  chkUseScout->setChecked(Wizard.UseScout);
  lblIEFound->setText(Wizard.lblIEFound);
  lblRAM->setText(Wizard.lblRAM);
  radScoutIE->setEnabled(Wizard.ScoutIEEnabled);
  radScoutIE->setChecked(Wizard.ScoutIEChosen);
  // Qt ignores unchecking the checked button of an exclusive pair, so when the system engine isn't
  // chosen it is this line, by checking the other button, that clears radScoutIE.
  radScoutTabrix->setChecked(!Wizard.ScoutIEChosen);
}

}  // namespace tabrix
