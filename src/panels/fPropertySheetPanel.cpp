/*
 * Builds the property sheet above a help pane and links both to the documents, the options and the
 * help. InstallPropertySheetPanel has to run first: it registers the host that the documents call
 * and the builder that makes the panel. The builder puts the new panel in PanelSlot, where the
 * host looks it up on each call and does nothing if there is none. The sheet's signals come back
 * to the panel, which passes object changes to the help and answers requests for a file or a
 * colour by filling in the request itself.
 */
#include "panels/fPropertySheetPanel.h"

#include "common/CToolPanel.h"
#include "common/uColourControls.h"
#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "common/uPreviewInBrowser.h"
#include "common/uRegistry.h"
#include "common/uSplitterPlace.h"
#include "components/uHTMLEditView.h"
#include "components/uHTMLPropSheet.h"
#include "components/uHTMLTextDocument.h"
#include "document/fDoc.h"
#include "document/uPropertySheetHost.h"
#include "document/uMDI.h"
#include "scout/uWebScout.h"
#include "shell/fMain.h"
#include "shell/helpthrd.h"
#include "shell/uResourceManager.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QUrl>
#include <QVBoxLayout>

namespace tabrix {

namespace {

const QString kSplitKey = QStringLiteral("Config\\Resource\\Scout\\tpnlPSheet");
const QString kHTMLFilter = QStringLiteral(
    "HTML Files (*.htm, *.html, *.shtml)|*.html;*.htm;*.shtml|Tabrix Template (*.tpl)|*.tpl|ASP Files "
    "(*.asp)|*.asp|Cold Fusion Markup Files (*.cfm)|*.cfm|All Files (*.*)|*.*");
const QString kGraphicsFilter = QStringLiteral("Graphics Files (*.jpg, *.gif, *.png)|*.jpg;*.gif; *.png|All Files (*.*)|*.*");

// The guarded pointer turns null by itself when the panel is destroyed, so callers must test it.
// The panel built last takes the slot.
QPointer<TPropertySheetPanel>& PanelSlot() {
  static QPointer<TPropertySheetPanel> panel;
  return panel;
}

// The help pane's viewer: the built-in engine in the panel's lower pane.
class TScoutHelpViewer final : public THelpViewer {
 public:
  // The viewer belongs to owner and may outlive the browser widget; the guarded pointer then makes
  // its calls do nothing and Busy answer false.
  TScoutHelpViewer(QObject* owner, TWebScout* scout) : THelpViewer(owner), scout_(scout) {}
  void LoadFile(const QString& fileName) override {
    if (scout_) scout_->LoadFile(fileName);
  }
  bool Busy() const override { return scout_ && scout_->Busy(); }
  void JumpToAnchor(const QString& anchor) override {
    if (scout_) scout_->JumpToAnchor(anchor);
  }

 private:
  QPointer<TWebScout> scout_;
};

}  // namespace

TPropertySheetPanel::TPropertySheetPanel(TfrmMain& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("pnlPSheet"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  splPSheet = new QSplitter(Qt::Vertical, this);
  splPSheet->setObjectName(QStringLiteral("splPSheet"));
  splPSheet->setChildrenCollapsible(false);
  // Created before pnlHelp, which makes it the splitter's first pane, the one whose place is
  // stored and restored.
  propSheet = new THTMLPropSheet(splPSheet);
  pnlHelp = new QWidget(splPSheet);
  pnlHelp->setObjectName(QStringLiteral("pnlHelp"));
  auto* helpLayout = new QVBoxLayout(pnlHelp);
  helpLayout->setContentsMargins(0, 0, 0, 0);
  propSheet->setMinimumHeight(20);
  pnlHelp->setMinimumHeight(20);
  layout->addWidget(splPSheet);
  RestorePropertySheetSplit();

  connect(propSheet, &THTMLPropSheet::OnObjectChanged, this, &TPropertySheetPanel::propSheetObjectChanged);
  connect(propSheet, &THTMLPropSheet::OnHelpStateChanged, this, &TPropertySheetPanel::propSheetHelpStateChanged);
  // The request comes by reference and is answered in place, so the connection is direct: Name and
  // Accepted are filled in by the time the signal returns to the sheet.
  connect(propSheet, &THTMLPropSheet::OnRequestURL, this,
          [this](TPropSheetRequest& request) { propSheetRequestURL(request, false); }, Qt::DirectConnection);
  connect(propSheet, &THTMLPropSheet::OnRequestURLPicture, this,
          [this](TPropSheetRequest& request) { propSheetRequestURL(request, true); }, Qt::DirectConnection);
  connect(propSheet, &THTMLPropSheet::OnRequestColor, this, &TPropertySheetPanel::propSheetRequestColor,
          Qt::DirectConnection);
  Viewer = new TWebScout(pnlHelp);
  Viewer->setObjectName(QStringLiteral("ScoutHelp"));
  // The pages seen are kept for the menu's Back and Forward.
  Viewer->SetHistoryMaxCount(10);
  helpLayout->addWidget(Viewer);
  popScoutHelp = new QMenu(this);
  popScoutHelp->setObjectName(QStringLiteral("popScoutHelp"));
  const auto item = [this](const char* name, const char* caption, void (TPropertySheetPanel::*handler)()) {
    QAction* action = popScoutHelp->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    if (handler) connect(action, &QAction::triggered, this, handler);
    else action->setSeparator(true);
  };
  item("mnuScoutHelpBack", "&Back", &TPropertySheetPanel::mnuScoutHelpBackClick);
  item("mnuScoutHelpNext", "&Foward", &TPropertySheetPanel::mnuScoutHelpNextClick);
  item("mnuScoutSep", "-", nullptr);
  item("mnuScoutHelpPreview", "&Preview", &TPropertySheetPanel::mnuScoutHelpPreviewClick);
  Viewer->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Viewer, &QWidget::customContextMenuRequested, this,
          [this](QPoint at) { popScoutHelp->popup(Viewer->mapToGlobal(at)); });
  TWebScout* scout = Viewer;
  // Viewers made from here on show their pages in this panel's browser; a panel built later
  // replaces the factory with its own.
  HelpViewerFactory() = [scout](QObject* owner) { return new TScoutHelpViewer(owner, scout); };
  pnlHelp->setVisible(false);
  propSheet->SetRapidHelp(TabrixOptions().PropertySheetHelp());
  // PanelSlot does not hold this panel until the constructor is done, so the host cannot reach it
  // yet; a document that is already active is picked up here.
  FollowActiveDocument();
}

void TPropertySheetPanel::FollowActiveDocument() {
  TfrmDoc* doc = MDI() ? MDI()->ActiveDocument() : nullptr;
  propSheet->SetSelection(doc && doc->rtfDoc() ? doc->rtfDoc()->Selection() : nullptr);
}

void TPropertySheetPanel::mnuScoutHelpBackClick() {
  // The history counts back from the newest page.
  if (Viewer) Viewer->SetHistoryIndex(Viewer->HistoryIndex() + 1);
}

void TPropertySheetPanel::mnuScoutHelpNextClick() {
  if (Viewer) Viewer->SetHistoryIndex(Viewer->HistoryIndex() - 1);
}

void TPropertySheetPanel::mnuScoutHelpPreviewClick() {
  if (!Viewer || Viewer->GetDocumentName().isEmpty()) return;
  // A name that is not an absolute path, such as a web address, goes on unchanged. In a local path
  // the "#" of "a#b.htm" is sent as "%23".
  const QString page = Viewer->GetDocumentName();
  // A help page is a local file: its address is encoded whole, so a "#" or
  // "%" in its path is no anchor or escape.
  PreviewInBrowser(QDir::isAbsolutePath(page) ? QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded) : page);
}

// Also called by the host on behalf of the documents. The help hears of the change even with the
// pane out of sight; the last argument tells it whether the pane can be seen.
void TPropertySheetPanel::propSheetObjectChanged(int type, const QString& primary, const QString& secondary) {
  if (!main_.Help) return;
  main_.Help->ObjectChanged(type, primary, secondary, pnlHelp->isVisible() && isVisible());
}

void TPropertySheetPanel::propSheetHelpStateChanged(bool on) {
  pnlHelp->setVisible(on);
  TabrixOptions().SetPropertySheetHelp(on);
  if (!on || !main_.Help) return;
  // Runs only while the help has no viewer yet, so switching the pane off and on again keeps the
  // topic. CreateHelpViewer has to come first, as State and Topic are set on the object it makes,
  // and both are in place when timHelpTimer is called by hand.
  if (!main_.Help->HelpProperty()) {
    main_.Help->CreateHelpViewer();
    main_.Help->HelpProperty()->State = 2;
    main_.Help->HelpProperty()->Topic = QStringLiteral("index");
    main_.Help->timHelpTimer();
  }
}

void TPropertySheetPanel::propSheetRequestURL(TPropSheetRequest& request, bool picture) {
  // Set even if the user cancels: Dispatched says that the request was handled, Accepted whether
  // it brought a result.
  request.Dispatched = true;
  TTabrixOptions& options = TabrixOptions();
  QString folder = picture ? (options.DlgCurrentDir() ? options.LastGraphicsDir() : options.GraphicsDirectory())
                           : (options.DlgCurrentDir() ? options.LastHTMLDir() : options.DocumentDirectory());
  QString result;
  const QString before = folder;
  ChooseFileAsUrl(this, picture ? kGraphicsFilter : kHTMLFilter, request.Name, result, folder);
  request.Accepted = !result.isEmpty();
  if (!request.Accepted) return;
  request.Name = result;
  // ChooseFileAsUrl may change folder. The new one is remembered only after a file was chosen, and
  // also while DlgCurrentDir is off, though the dialog then starts in the fixed directory.
  if (folder != before) {
    if (picture) options.SetLastGraphicsDir(folder);
    else options.SetLastHTMLDir(folder);
  }
}

void TPropertySheetPanel::propSheetRequestColor(TPropSheetRequest& request) {
  request.Dispatched = true;
  // Red sits in the low byte: 0xFF8000 unpacks to red 0, green 128 and blue 255, and the chosen
  // colour is packed the same way. On cancel the request keeps its old colour.
  QColor colour(request.Color & 0xFF, (request.Color >> 8) & 0xFF, (request.Color >> 16) & 0xFF);
  request.Accepted = ColourControls().PickColour(this, colour);
  if (request.Accepted) request.Color = colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

void TPropertySheetPanel::RestorePropertySheetSplit() {
  int position = 100;
  TRegistry reg;
  if (reg.OpenKey(QString(rkProduct) + QLatin1Char('\\') + kSplitKey, false))
    position = ReadRegInteger(reg, QStringLiteral("Position"), 100);
  // Put back once the panel is laid out in sight: behind another tab it is not.
  PlaceFirstPane(splPSheet, position);
}

void TPropertySheetPanel::SavePropertySheetSplit() const {
  TRegistry reg;
  if (!reg.OpenKey(QString(rkProduct) + QLatin1Char('\\') + kSplitKey, true)) return;
  const int position = FirstPaneToStore(splPSheet);
  // A negative position is not stored; 100 goes in its place, the same number that is used on
  // reading when nothing was saved.
  reg.WriteInteger(QStringLiteral("Position"), position >= 0 ? position : 100);
}

TPropertySheetPanel* PropertySheetPanel() { return PanelSlot(); }

namespace {

// The documents' way to the sheet. It holds nothing but the guarded panel
// and forwards to no other neighbours, so it lives as long as the program and
// is never left pointing at a panel, a window or neighbours that have gone.
class TPropertySheetHost final : public IPropertySheetHost {
 public:
  void FocusPropertySheet() override {
    if (TPropertySheetPanel* panel = PanelSlot(); panel && panel->isVisible())
      panel->propSheet->Grid()->setFocus(Qt::ShortcutFocusReason);
  }
  void SyntaxObjectChanged(int type, const QString& primary, const QString& secondary) override {
    if (TPropertySheetPanel* panel = PanelSlot()) panel->propSheetObjectChanged(type, primary, secondary);
  }
  void SelectionActivated(THTMLEditSelection* selection) override {
    if (TPropertySheetPanel* panel = PanelSlot()) panel->propSheet->SetSelection(selection);
  }
  void SelectionClosed(THTMLEditSelection* selection) override {
    // Only the document the sheet shows takes the sheet's rows with it.
    TPropertySheetPanel* panel = PanelSlot();
    // With document A shown, closing B leaves the sheet alone, while closing A clears it, so the
    // sheet keeps no pointer to a closed selection.
    if (panel && panel->propSheet->Selection() == selection) panel->propSheet->SetSelection(nullptr);
  }
};

}  // namespace

void InstallPropertySheetPanel(TfrmMain& main) {
  static TPropertySheetHost host;
  // The host is static, so its address stays valid after this function returns, and a second call
  // hands over the same one.
  InstallPropertySheetHost(&host);
  // The builder outlives the window that installed it (a later window builds
  // with it too): the panel belongs to the window it is built in.
  SetResourcePanelFiller(TResourcePanel::PSheet, [installer = QPointer<TfrmMain>(&main)](TToolPanel& tool) {
    TfrmMain* owner = qobject_cast<TfrmMain*>(tool.window());
    // If the tool panel's top window is not a main window, the installing one stands in; if that
    // has gone too, no panel is built.
    if (!owner) owner = installer.data();
    if (!owner) return;
    auto* panel = new TPropertySheetPanel(*owner, &tool);
    PanelSlot() = panel;
  });
}

}  // namespace tabrix
