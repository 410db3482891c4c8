/*
 * Explains an abnormal end of the last run and lets the user change the preview settings for the
 * next start. TCrashDialog decides the texts, what is visible and what is written to the options,
 * without touching a widget; TfrmCrash builds the widgets around it. A click on the SCOUT box or
 * the help button changes the model first and then calls ShowState, which copies the model to the
 * widgets. On closing, done goes the other way: it reads the widgets into the model and lets
 * FormClose write the options.
 */
#include "shell/fCrash.h"

#include "common/uIntegration.h"
#include "common/uOptions.h"
#include "common/uRegistry.h"
#include "common/uUIChores.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace tabrix {

namespace {

const QString kViewer = QStringLiteral("Tabrix Viewer");
const QString kBrowser = QStringLiteral("System Web Engine");
// These are positions in cmbSCOUTItems, so they must match the order in which the constructor
// fills that list.
constexpr int kViewerItem = 0;
constexpr int kBrowserItem = 1;

}  // namespace

// Sets up one of two forms. With lowMemDoc it is the driver form, and the early return leaves
// cmbSCOUTIndex at -1. Otherwise the caption names the viewer last used and another one is
// preselected where possible: useIE false with browserControl true gives item 1, the system
// engine, while useIE true or browserControl false gives item 0.
TCrashDialog::TCrashDialog(bool lowMemDoc, bool useIE, bool browserControl) {
  cmbSCOUTItems = {kViewer, kBrowser};
  BrowserChoiceEnabled = browserControl;
  lblRestart = QStringLiteral("Note : These changes will take effect the next time you start Tabrix.");
  // True means SCOUT is enabled, the reverse of the LowMemDoc option; FormClose turns it round
  // when writing.
  chkLowMem = true;
  lblNOScout = QStringLiteral(
      "If problems persist,  you may need to turn SCOUT off altogether, and use external browsers to Preview (F9).");
  if (lowMemDoc) {
    DriverForm = true;
    lblCaption = QStringLiteral(
        "Tabrix failed to shutdown normally the last time it was used. If this has happened several times, this may "
        "be because of a driver conflict (Video driver conflicts are the most common conflicts).");
    lblShowVisible = true;
    lblShow = QStringLiteral("If you'd like more information on video driver conflicts please click below.");
    groupScoutVisible = false;
    btnShowVideoVisible = true;
    return;
  }
  if (useIE) {
    lblCaption = QStringLiteral(
        "Tabrix failed to shutdown normally the last time it was used.  A common reason for this problem is a system "
        "conflict with the system web engine being used as SCOUT.  You may wish to try using Tabrix's own browser as "
        "SCOUT instead of the system web engine.");
  } else {
    lblCaption = QStringLiteral(
        "Tabrix failed to shutdown normally the last time it was used.  A common reason for this problem is a system "
        "conflict with the Internal Tabrix Viewer being used as SCOUT.  If you'd like, you can use the system web engine "
        "instead of Tabrix's own browser to try and avoid this problem.");
  }
  // The other viewer is offered; without the system browser the built-in
  // viewer stays preselected whichever viewer the last run used.
  cmbSCOUTIndex = useIE || !browserControl ? kViewerItem : kBrowserItem;
}

// With SCOUT off there is no viewer to choose, so the group follows the check box.
void TCrashDialog::chkLowMemClick() { groupScoutEnabled = chkLowMem; }

// Only flags change here; ShowState then hides the caption and creates the help box.
void TCrashDialog::btnShowVideoClick() {
  btnShowVideoVisible = false;
  lblShowVisible = false;
  VideoHelpShown = true;
}

// The wish not to see the screen again is stored even after Cancel, so it comes before the return.
// The other settings need OK and the preview form. With the box ticked and item 1 chosen,
// LowMemDoc becomes false and IEScout true; with the box clear, LowMemDoc becomes true and IEScout
// is not written.
void TCrashDialog::FormClose(bool ok) {
  TTabrixOptions& options = TabrixOptions();
  if (chkShow) options.SetShowTabrixCrashed(false);
  // The driver form offers nothing to change: its OK writes nothing.
  if (!ok || DriverForm) return;
  options.SetLowMemDoc(!chkLowMem);
  // With the preview turned off the viewer choice is greyed out: what it
  // happens to show was not chosen, and the viewer used stays as it was.
  if (chkLowMem) options.SetIEScout(cmbSCOUTIndex >= 0 && cmbSCOUTItems.value(cmbSCOUTIndex) == kBrowser);
}

// The text is built once, on the first call, and the reference stays valid until the program ends.
const QString& TCrashDialog::VideoDriverHelp() {
  static const QString text = QStringLiteral(
      "What is a video card?\r\n"
      "The video card (or the graphics part of your processor) draws everything you see on the screen. Every "
      "program, Tabrix included, asks it to draw windows, text and pictures.\r\n\r\n"
      "What is a video driver?\r\n"
      "The video driver is the software through which the system talks to the video card. On Linux it is part of "
      "the kernel and of the graphics stack (Mesa, or a vendor's own driver), and the display server or compositor "
      "of your desktop uses it.\r\n\r\n"
      "What is a video driver conflict?\r\n"
      "When the driver, the compositor and a program disagree about how something is to be drawn, the program can "
      "hang or end without warning. Programs that draw a lot, like a preview of a web page, meet such problems "
      "more often.\r\n\r\n"
      "How do I fix a video driver conflict?\r\n"
      "1. Turn down hardware acceleration. Start Tabrix with the environment variable "
      "QT_XCB_GL_INTEGRATION=none, or switch off the desktop effects or compositing in your desktop's display "
      "settings.\r\n"
      "2. Change the video driver. Install the updates of your distribution; they bring newer kernels and Mesa "
      "releases. If you use a vendor's own driver, try the free driver of your distribution, or the other way "
      "round, with the driver manager of your distribution.\r\n"
      "3. Change the video mode. Choose a lower resolution, refresh rate or colour depth in your desktop's display "
      "settings, or try the other session type (X11 or Wayland) at the log-in screen.\r\n\r\n"
      "If Tabrix still does not end normally, please tell customer support what you tried, which distribution "
      "and desktop you use, and which video card is in your computer.");
  return text;
}

// ---------------------------------------------------------------------------
// The form

TfrmCrash::TfrmCrash(QWidget* parent)
    : QDialog(parent),
      Model(TabrixOptions().LowMemDoc(), [] {
        // The value is read only if the section opens; otherwise useIE is false and the built-in
        // viewer counts as the one last used.
        TTabrixReg& reg = TabrixReg();
        const bool useIE = reg.OpenSection(rkOptionsScout, false) && ReadRegBool(reg, rvUseIEScout, false);
        reg.CloseSection();
        return useIE;
      }(),
            GetWebBrowserControlVersion() > 0) {
  setObjectName(QStringLiteral("frmCrash"));
  setWindowTitle(QStringLiteral("Error Closing Tabrix"));
  // CustomizeWindowHint replaces the default title-bar parts by those listed, here the title alone
  // without a close button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* column = new QVBoxLayout(this);
  pnlCrash = new QWidget(this);
  pnlCrash->setObjectName(QStringLiteral("pnlCrash"));
  pnlCrash->setMinimumSize(358, 216);
  auto* crash = new QVBoxLayout(pnlCrash);
  const auto label = [&](const char* name) {
    auto* l = new QLabel(pnlCrash);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    crash->addWidget(l);
    return l;
  };
  lblCaption = label("lblCaption");
  lblShow = label("lblShow");
  groupScout = new QGroupBox(pnlCrash);
  groupScout->setObjectName(QStringLiteral("groupScout"));
  auto* scout = new QHBoxLayout(groupScout);
  scout->addWidget(new QLabel(QStringLiteral("Use"), groupScout));
  cmbSCOUT = new QComboBox(groupScout);
  cmbSCOUT->setObjectName(QStringLiteral("cmbSCOUT"));
  cmbSCOUT->addItems(Model.cmbSCOUTItems);
  // The system engine is greyed out rather than removed, so the item positions stay 0 and 1
  // whether or not it can be chosen.
  if (auto* items = qobject_cast<QStandardItemModel*>(cmbSCOUT->model())) items->item(kBrowserItem)->setEnabled(Model.BrowserChoiceEnabled);
  scout->addWidget(cmbSCOUT);
  scout->addWidget(new QLabel(QStringLiteral("as SCOUT"), groupScout));
  crash->addWidget(groupScout);
  chkLowMem = new QCheckBox(QStringLiteral("SCOUT is &enabled"), pnlCrash);
  chkLowMem->setObjectName(QStringLiteral("chkLowMem"));
  crash->addWidget(chkLowMem);
  lblRestart = label("lblRestart");
  lblNOScout = label("lblNOScout");
  btnShowVideo = new QPushButton(QStringLiteral("&Display Video Driver Help"), pnlCrash);
  btnShowVideo->setObjectName(QStringLiteral("btnShowVideo"));
  crash->addWidget(btnShowVideo);
  crash->addStretch();
  column->addWidget(pnlCrash, 1);

  auto* bottom = new QHBoxLayout;
  chkShow = new QCheckBox(QStringLiteral("&Don't show me this screen again."), this);
  chkShow->setObjectName(QStringLiteral("chkShow"));
  butCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  butCancel->setObjectName(QStringLiteral("butCancel"));
  butOK = new QPushButton(QStringLiteral("&OK"), this);
  butOK->setObjectName(QStringLiteral("butOK"));
  butOK->setDefault(true);
  bottom->addWidget(chkShow, 1);
  bottom->addWidget(butCancel);
  bottom->addWidget(butOK);
  column->addLayout(bottom);

  connect(butOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(butCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(chkLowMem, &QCheckBox::toggled, this, [this](bool on) {
    Model.chkLowMem = on;
    Model.chkLowMemClick();
    ShowState();
  });
  connect(btnShowVideo, &QPushButton::clicked, this, [this] {
    Model.btnShowVideoClick();
    ShowState();
  });
  ShowState();
}

// Copies the model to the widgets and can be called repeatedly. A handler has to change the model
// before calling it, or the old state is shown again.
void TfrmCrash::ShowState() {
  lblCaption->setText(Model.lblCaption);
  lblCaption->setVisible(!Model.VideoHelpShown);
  lblShow->setText(Model.lblShow);
  lblShow->setVisible(Model.lblShowVisible);
  lblRestart->setText(Model.lblRestart);
  lblNOScout->setText(Model.lblNOScout);
  for (QWidget* w : std::initializer_list<QWidget*>{groupScout, chkLowMem, lblRestart, lblNOScout})
    w->setVisible(Model.groupScoutVisible);
  EnableGroupBox(groupScout, Model.groupScoutEnabled);
  btnShowVideo->setVisible(Model.btnShowVideoVisible);
  {
    // A changed value would emit toggled, whose handler calls ShowState again; the blocker
    // prevents that.
    const QSignalBlocker quiet(chkLowMem);
    chkLowMem->setChecked(Model.chkLowMem);
  }
  cmbSCOUT->setCurrentIndex(Model.cmbSCOUTIndex);
  // The help box is created once, on the first pass after the button was clicked, and lies over
  // the panel outside its layout. It fits the panel's smallest size with 8 pixels on each side: 8
  // + 342 + 8 = 358 wide and 8 + 200 + 8 = 216 high.
  if (Model.VideoHelpShown && !memVideo) {
    memVideo = new QPlainTextEdit(pnlCrash);
    memVideo->setObjectName(QStringLiteral("memVideo"));
    memVideo->setReadOnly(true);
    memVideo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memVideo->setPlainText(TCrashDialog::VideoDriverHelp());
    memVideo->setGeometry(8, 8, 342, 200);
    memVideo->show();
    memVideo->raise();
  }
}

// QDialog's accept and reject both come through here, so the options are handled in one place
// whichever button was used. The widgets are read before FormClose, which works on the model
// alone.
void TfrmCrash::done(int result) {
  Model.chkShow = chkShow->isChecked();
  Model.chkLowMem = chkLowMem->isChecked();
  Model.cmbSCOUTIndex = cmbSCOUT->currentIndex();
  Model.FormClose(result == QDialog::Accepted);
  QDialog::done(result);
}

}  // namespace tabrix
