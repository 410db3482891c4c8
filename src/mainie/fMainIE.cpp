/*
 * Joins a browser control and TMainIELogic to the main window: the control sits in the preview
 * pane and reports its events to the logic, which reaches back through the private IMainIEHost
 * overrides. The constructor makes both, FormCreate builds the widgets and only then connects the
 * events, and closing disconnects them before the control is stopped or destroyed. The logic keeps
 * the button and percentage state, which StateChanged copies to the widgets.
 */
#include "mainie/fMainIE.h"

#include "common/CURLHistory.h"
#include "common/uPathUtils.h"
#include "common/uUIChores.h"
#include "document/fDoc.h"
#include "document/uMDI.h"
#include "scout/uFrameScout.h"
#include "shell/uGuarded.h"
#include "shell/uInitialise.h"

#include <QLabel>
#include <QLayout>
#include <QToolButton>

namespace tabrix::mainie {

namespace {
constexpr int kPercentageWidth = 40;
}

TfrmMainIE::TfrmMainIE(const QStringList& params, const TBrowserFactory& browser, QWidget* parent)
    : TfrmMainScout(params, parent), browser_(browser ? browser() : nullptr) {
  // An empty factory and one that returns null both end here, before the logic takes its reference
  // to the control.
  if (!browser_) throw BrowserControlUnavailable("no browser control");
  logic_ = std::make_unique<TMainIELogic>(static_cast<IMainIEHost&>(*this), *browser_);
  logic_->DefaultPreviewFile = GetTempPreviewFileName();
  logic_->PlaceholderFile = PlaceholderFile();
}

TfrmMainIE::~TfrmMainIE() {
  // The control's page goes before anything it reports to.
  if (browser_) browser_->SetEvents(nullptr);
  // browser_ is declared before logic_, so the members' own order would destroy the logic first,
  // while the control still lived.
  browser_.reset();
}

void TfrmMainIE::FormCreate() {
  TfrmMainScout::FormCreate();
  Guarded([&] {
    // The built-in viewer stays on the form, hidden, for fetching pages.
    if (ctlScout) {
      ctlScout->hide();
      ctlScout->setParent(this);
      ctlScout->hide();
    }
    if (QWidget* view = browser_->Widget()) {
      view->setObjectName(QStringLiteral("ctlIE"));
      view->setParent(panScout);
      if (QLayout* layout = panScout->layout()) layout->addWidget(view);
      view->show();
    }
    panPercentage = new QFrame(panScoutToolbar);
    panPercentage->setObjectName(QStringLiteral("panPercentage"));
    panPercentage->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblPercentage = new QLabel(panPercentage);
    lblPercentage->setObjectName(QStringLiteral("lblPercentage"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    lblPercentage->setFont(font);
    QPalette palette = lblPercentage->palette();
    palette.setColor(QPalette::WindowText, Qt::darkGreen);
    lblPercentage->setPalette(palette);
    lblPercentage->setAlignment(Qt::AlignCenter);
    lblPercentage->hide();
    panPercentage->hide();
    // isHidden reads the box's own flag; isVisible would also be false while the window itself is
    // not yet shown.
    ExpandPreviewToolbar(!cmbURL->isHidden());
  });
  // Connected last, since an event leads to StateChanged, which writes to the widgets made above.
  browser_->SetEvents(logic_.get());
  StateChanged();
}

void TfrmMainIE::timConfigTimer() { TfrmMainScout::timConfigTimer(); }

bool TfrmMainIE::FormClose() {
  // When the base class refuses to close, the control stays connected and the preview goes on.
  if (!TfrmMainScout::FormClose()) return false;
  Guarded([&] {
    // Disconnected before Stop, so that whatever stopping reports no longer reaches the logic.
    browser_->SetEvents(nullptr);
    browser_->Stop();
  });
  return true;
}

// The percentage sits right, just left of the window buttons; the address
// box takes what is left.
void TfrmMainIE::PlacePercentage() {
  if (!panPercentage || !panScoutToolbar) return;
  const int h = panScoutToolbar->height();
  const int width = panPercentage->isHidden() ? 0 : kPercentageWidth;
  // With a toolbar 600 wide, panRightAlign at 540 and 60 wide, and the address box at 100, the
  // percentage takes 500 to 540 and the address box 400; with the percentage hidden the address
  // box gets 440.
  panPercentage->setGeometry(panRightAlign->x() - width, 0, width, h);
  lblPercentage->setGeometry(2, 2, qMax(0, width - 4), qMax(0, h - 4));
  cmbURL->resize(qMax(20, panScoutToolbar->width() - cmbURL->x() - panRightAlign->width() - width),
                 cmbURL->height());
}

void TfrmMainIE::ArrangePreview(int mode) {
  TfrmMainScout::ArrangePreview(mode);
  PlacePercentage();
}

void TfrmMainIE::ExpandPreviewToolbar(bool full) {
  TfrmMainScout::ExpandPreviewToolbar(full);
  // Must come before PlacePercentage, which reads the hidden flag to decide the width; the panel
  // is null until FormCreate has made it.
  if (panPercentage) panPercentage->setVisible(full);
  PlacePercentage();
}

void TfrmMainIE::StopPreview() { logic_->StopPreview(); }
void TfrmMainIE::PreviewBack() { logic_->PreviewBack(); }
void TfrmMainIE::PreviewForward() { logic_->PreviewForward(); }
void TfrmMainIE::GetPreviewURL(QString& url) { url = logic_->PreviewURL(); }

void TfrmMainIE::GetPreviewSource(QString& text) {
  logic_->PreviewSource(text, [this](const QString& url, QString& fetched) {
    return ctlScout && ctlScout->FetchURLToString(url, fetched);
  });
}

bool TfrmMainIE::NavigatePreview(const QString& url, QString*) { return logic_->Navigate(url); }

// A control that was never given a page is not loading either, so the location must also be known.
bool TfrmMainIE::PreviewSettled() const {
  return !PreviewPushWaiting() && !browser_->Loading() && browser_->Painted() && !browser_->LocationURL().isEmpty();
}

void TfrmMainIE::SayUnwrittenPreview(const QString& say, bool shown) {
  // Said again whenever the status line would go blank while the page
  // shows as saved.
  logic_->PageStatus = shown ? say : QString();
  ShowStatusText(say);
}

// --- the host

bool TfrmMainIE::PreviewVisible() const { return IsPreviewVisible(); }

int TfrmMainIE::DocumentCount() const {
  TMDI* mdi = MDI();
  return mdi ? mdi->Count() : 0;
}

bool TfrmMainIE::ActiveDocument(QString* previewFile, QString* fileName,
                                std::shared_ptr<const TTextStore>* text) const {
  TMDI* mdi = MDI();
  TfrmDoc* doc = mdi ? mdi->ActiveDocument() : nullptr;
  if (!doc) return false;
  // Each output is optional: NavigateComplete, for one, passes null for the text and so takes no
  // snapshot.
  if (previewFile) *previewFile = doc->PreviewFileName();
  if (fileName) *fileName = doc->FileName();
  if (text) *text = doc->TextSnapshot();
  return true;
}

QString TfrmMainIE::AddressText() const { return cmbURL ? cmbURL->currentText() : QString(); }

void TfrmMainIE::SetAddressText(const QString& text) {
  // Setting an equal text would still lose the cursor position and selection of someone editing
  // the address.
  if (cmbURL && cmbURL->currentText() != text) cmbURL->setEditText(text);
}

void TfrmMainIE::ShowStatus(const QString& text) { ShowStatusText(text); }

void TfrmMainIE::StateChanged() {
  // btnBack stands for all three buttons, which are used below without a test of their own.
  if (!btnBack) return;
  btnBack->setEnabled(logic_->BackEnabled);
  if (popBack) popBack->setEnabled(logic_->BackEnabled);
  btnForward->setEnabled(logic_->ForwardEnabled);
  if (popForward) popForward->setEnabled(logic_->ForwardEnabled);
  btnAbort->setEnabled(logic_->AbortEnabled);
  if (lblPercentage) {
    lblPercentage->setVisible(logic_->PercentageVisible);
    lblPercentage->setText(logic_->PercentageCaption);
  }
}

}  // namespace tabrix::mainie
