/*
 * Puts a page preview below the document area of the main window and feeds it from the open
 * documents. Geometry is decided in Pane and carried to the widgets by MeasureRoom, a call on
 * Pane, and then ApplyPane with its layout helpers. Text travels through pending_: a request is
 * queued, a timer calls RunPendingPush, StartPush has a worker write the preview file, and
 * FinishPush makes the browser open it back on the window's thread. The flags writing_ and
 * pushing_ hold later requests back while one is under way, and docShown_ and docPushed_ remember
 * which document the preview belongs to. The controls exist from FormCreate on, so handlers that
 * may run earlier or after FreePreview test their pointers first.
 */
#include "scout/fMainScout.h"

#include "common/CURLHistory.h"
#include "common/fDirList.h"
#include "common/uOptions.h"
#include "common/uPathUtils.h"
#include "components/uOwnTextFile.h"
#include "common/uPreviewStatus.h"
#include "common/uUIChores.h"
#include "document/fDoc.h"
#include "document/uDocumentFiles.h"
#include "document/uDocumentServices.h"
#include "document/uMDI.h"
#include "platform/AppPaths.h"
#include "platform/MessageDlg.h"
#include "platform/OwnFile.h"
#include "scout/CBrinRuler.h"
#include "scout/fGrabPage.h"
#include "scout/uFrameScout.h"
#include "scout/uScout.h"
#include "shell/uCommandIcons.h"
#include "shell/uPictures.h"
#include "shell/uGuarded.h"
#include "shell/uInitialise.h"
#include "shell/uMainFrame.h"
#include "shell/uShellServices.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QThreadPool>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

namespace tabrix::scout {

namespace {

// How long the window's size must stay still before the pane is placed again.
constexpr int kSizeMoveQuietMs = 150;
// How often a waiting push looks whether the browser is free again.
constexpr int kPushRetryMs = 50;
// Strip between the page and the filler. LayoutViewer places it, and the fit-to-screen choice
// takes it off the available width, so both must use this one value.
constexpr int kSplitterWidth = 8;

// The hint carries two texts parted by a bar: "Go Forward | Go forward to the next page" gives the
// tool tip "Go Forward" and the status tip "Go forward to the next page". A hint without a bar
// serves whole as both.
QToolButton* SpeedButton(QWidget* parent, const char* name, const QString& hint) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setAutoRaise(true);
  // A click must not take the keyboard away from the document or the page being worked in.
  button->setFocusPolicy(Qt::NoFocus);
  const int bar = int(hint.indexOf(QLatin1Char('|')));
  button->setToolTip(bar < 0 ? hint : hint.left(bar).trimmed());
  button->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1).trimmed());
  button->setProperty("hint", hint);
  return button;
}

// A button of the preview shows its glyph, never a word in its place.
void SetGlyph(QToolButton* button, const QString& resource) {
  button->setText(QString());
  // ProgramIcon is the second choice, used when SetCommandIcon reports that it set nothing for
  // this resource.
  if (!SetCommandIcon(button, resource)) button->setIcon(ProgramIcon(resource));
  button->setProperty("glyph", resource);
}

// Whether two names name one file, whether or not it exists (yet).
bool SamePath(const QString& a, const QString& b) {
  // Two empty names count as different, so "no file" does not match "no file". The comparison is
  // one of text after both names are made absolute and cleaned: "a/../b.htm" equals "b.htm", but
  // upper and lower case differ and symbolic links are not followed.
  return !a.isEmpty() && !b.isEmpty() &&
         QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// Each document window is known to the preview by a number of its own,
// given at its first push and never given again: a window opened where a
// closed one lay in memory is another document, not the one closed.
constexpr char kDocumentNumber[] = "tabrixPreviewNumber";

// The number is kept as a dynamic property on the document itself, so it disappears with it.
// Counting starts at 1, which leaves 0 free for pushes that belong to no document; BelongsInFront
// relies on that.
quint64 DocumentNumber(TfrmDoc& doc) {
  static quint64 last = 0;
  const QVariant number = doc.property(kDocumentNumber);
  if (number.isValid()) return number.toULongLong();
  doc.setProperty(kDocumentNumber, ++last);
  return last;
}

QFrame* Panel(QWidget* parent, const char* name) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QLatin1String(name));
  return panel;
}

}  // namespace

QString TfrmMainScout::PlaceholderFile() { return JoinPath(AppDir(), QLatin1String(kPlaceholderFile)); }

// Only the timers are made here; the controls follow in FormCreate. Both push timers end in
// RunPendingPush: pushSoon_ fires as soon as the event loop is free again, so several requests
// made by one handler lead to one run, while pushRetry_ comes back to a push that found the
// browser busy.
TfrmMainScout::TfrmMainScout(const QStringList& params, QWidget* parent) : TfrmMain(params, parent) {
  pushRetry_.setSingleShot(true);
  pushRetry_.setInterval(kPushRetryMs);
  connect(&pushRetry_, &QTimer::timeout, this, &TfrmMainScout::RunPendingPush);
  pushSoon_.setSingleShot(true);
  pushSoon_.setInterval(0);
  connect(&pushSoon_, &QTimer::timeout, this, &TfrmMainScout::RunPendingPush);
  sizeMove_.setSingleShot(true);
  sizeMove_.setInterval(kSizeMoveQuietMs);
  connect(&sizeMove_, &QTimer::timeout, this, &TfrmMainScout::EndSizeMove);
}

// Runs FreePreview again for a window that went through FormClose; the second call finds nothing
// waiting and a null browser, and does no harm.
TfrmMainScout::~TfrmMainScout() { FreePreview(); }

// ---------------------------------------------------------------------------
// Creation

void TfrmMainScout::FormCreate() {
  TfrmMain::FormCreate();
  // Made by the creation's chore when the start-up installed it; a window
  // made another way makes its own.
  if (!ScoutSettings() || ScoutSettings()->parent() != this) CreateScoutSettings(this);
  Pane.LayoutEnabled = true;
  Pane.Dragging = false;
  Pane.PaneMode = pmSplit;
  Guarded([&] {
    Pane.DragPos = 0;
    // Must come first: every later step in this block works on controls made here.
    SetupPreviewControls();
    LoadPreviewGlyphs();
    Pane.SavedTop = Pane.Top;
    // Setting the text fires textChanged, so the stored width runs through WidthEditChange like a
    // typed one and reaches Pane.PageWidth from there.
    editScoutWidth->setText(QString::number(TScout::ScoutWidth()));
    btnRuler->setChecked(TScout::ScoutRuler());
    // setChecked does not emit clicked, so the layout without a ruler has to be applied by hand.
    if (!btnRuler->isChecked()) btnRulerClick();
    // Also gives the refresh, minimize, maximize and restore buttons their glyphs, which
    // LoadPreviewGlyphs leaves out because they depend on the toolbar's form.
    ExpandPreviewToolbar(TabrixOptions().ScoutToolbarLarge());
  });
}

// Builds the pane once. Inside panBack a layout stacks separator, toolbar, bevel and scroll area;
// what lies in the toolbar and in the scroll area is placed by hand in LayoutToolbar and
// LayoutViewer, so a control added there needs a place in those methods too. The browser's signals
// are hooked and the first placing done at the end, when all the controls exist.
void TfrmMainScout::SetupPreviewControls() {
  // The status bar's two toggles.
  btnRuler = SpeedButton(this, "btnRuler", QStringLiteral("Toggle the SCOUT ruler"));
  btnRuler->setCheckable(true);
  btnRuler->setText(QStringLiteral("Ruler"));
  btnScout = SpeedButton(this, "btnScout", QStringLiteral("Show/Hide SCOUT"));
  btnScout->setCheckable(true);
  btnScout->setText(QStringLiteral("Scout"));
  statusBar()->addPermanentWidget(btnRuler);
  statusBar()->addPermanentWidget(btnScout);
  // Connected to clicked and not to toggled: code that sets the check mark does not run the
  // handler and must call it itself where the effect is wanted.
  connect(btnRuler, &QToolButton::clicked, this, [this] { btnRulerClick(); });
  connect(btnScout, &QToolButton::clicked, this, [this] { btnScoutClick(); });

  panBack = new QWidget(Frame.pnlCentre);
  panBack->setObjectName(QStringLiteral("panBack"));
  panBack->hide();
  // Sees the presses no control of the pane took for itself.
  panBack->installEventFilter(this);
  auto* back = new QVBoxLayout(panBack);
  back->setContentsMargins(0, 0, 0, 0);
  back->setSpacing(0);

  panScoutToolbarSeperator = Panel(panBack, "panScoutToolbarSeperator");
  panScoutToolbarSeperator->setFixedHeight(kSeparatorHeight);
  panScoutToolbarSeperator->setCursor(Qt::SplitVCursor);
  panScoutToolbarSeperator->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panScoutToolbarSeperator->installEventFilter(this);
  back->addWidget(panScoutToolbarSeperator);

  panScoutToolbar = new QWidget(panBack);
  panScoutToolbar->setObjectName(QStringLiteral("panScoutToolbar"));
  panScoutToolbar->setFixedHeight(kFullToolbarHeight);
  panScoutToolbar->installEventFilter(this);
  back->addWidget(panScoutToolbar);
  btnShowScout = SpeedButton(panScoutToolbar, "btnShowScout", QStringLiteral("Toggle Scout options"));
  btnBack = SpeedButton(panScoutToolbar, "btnBack", QStringLiteral("Go Backward | Go backward to the previous page"));
  btnForward = SpeedButton(panScoutToolbar, "btnForward", QStringLiteral("Go Forward | Go forward to the next page"));
  btnAbort = SpeedButton(panScoutToolbar, "btnAbort", QStringLiteral("Stop | Stop Loading the current page."));
  btnRefresh =
      SpeedButton(panScoutToolbar, "btnRefresh", QStringLiteral("Reload | Reload the current page (Ctrl + F9)"));
  btnGetPage = SpeedButton(panScoutToolbar, "btnGetPage", QStringLiteral("Download Document Source"));
  cmbURL = new TURLHistory(panScoutToolbar);
  cmbURL->setObjectName(QStringLiteral("cmbURL"));
  // The box takes favourites dropped on it; eventFilter answers the drag and drop events before
  // the box sees them.
  cmbURL->setAcceptDrops(true);
  cmbURL->installEventFilter(this);
  panRightAlign = new QWidget(panScoutToolbar);
  panRightAlign->setObjectName(QStringLiteral("panRightAlign"));
  btnScoutRestore = SpeedButton(panRightAlign, "btnScoutRestore",
                                QStringLiteral("Restore Split View | Restore the two windows to their split position"));
  btnScoutMin = SpeedButton(panRightAlign, "btnScoutMin",
                            QStringLiteral("Maximize Edit View |  Maximize the view of the editing window"));
  btnScoutMax = SpeedButton(panRightAlign, "btnScoutMax",
                            QStringLiteral("Maximize Scout View | Maximize the view of the Scout Window"));
  // Shown again by ApplyToolbar in the form that has navigation, and enabled by the browser's
  // signals: back and forward with the history, stop while a page is being processed.
  for (QToolButton* b : {btnBack, btnForward, btnAbort}) {
    b->setEnabled(false);
    b->hide();
  }
  btnGetPage->hide();
  cmbURL->hide();
  connect(btnShowScout, &QToolButton::clicked, this, [this] { btnShowScoutClick(); });
  connect(btnBack, &QToolButton::clicked, this, [this] { PreviewBack(); });
  connect(btnForward, &QToolButton::clicked, this, [this] { PreviewForward(); });
  connect(btnAbort, &QToolButton::clicked, this, [this] { StopPreview(); });
  connect(btnRefresh, &QToolButton::clicked, this, [this] { btnRefreshClick(); });
  connect(btnGetPage, &QToolButton::clicked, this, [this] { btnGetPageClick(); });
  connect(btnScoutMax, &QToolButton::clicked, this, [this] { btnScoutMaxClick(); });
  connect(btnScoutMin, &QToolButton::clicked, this, [this] { btnScoutMinClick(); });
  connect(btnScoutRestore, &QToolButton::clicked, this, [this] { btnScoutRestoreClick(); });
  // Enter in the box, or an address picked from its list; Enter also
  // activates the box, and cmbURLClick opens the address once.
  if (QLineEdit* edit = cmbURL->lineEdit()) connect(edit, &QLineEdit::returnPressed, this, [this] { cmbURLClick(); });
  connect(cmbURL, QOverload<int>::of(&QComboBox::activated), this, [this] { cmbURLClick(); });

  bevToolbar = Panel(panBack, "bevToolbar");
  bevToolbar->setFixedHeight(kBevelHeight);
  bevToolbar->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  back->addWidget(bevToolbar);

  scrViewer = new QScrollArea(panBack);
  scrViewer->setObjectName(QStringLiteral("scrViewer"));
  scrViewer->setFrameShape(QFrame::NoFrame);
  // The content keeps the size LayoutViewer gives it. Were it resizable, the scroll area would fit
  // it to the view and a page wider than the view could not be scrolled.
  scrViewer->setWidgetResizable(false);
  scrViewer->viewport()->installEventFilter(this);
  back->addWidget(scrViewer, 1);
  panRulerBack = new QWidget;
  panRulerBack->setObjectName(QStringLiteral("panRulerBack"));
  // The scroll area takes ownership of the widget here, which is why it was made without a parent.
  scrViewer->setWidget(panRulerBack);
  rulerScoutH = new TBrinRuler(panRulerBack);
  rulerScoutH->setObjectName(QStringLiteral("rulerScoutH"));
  rulerScoutH->SetOrientation(orientHorizontal);
  // The horizontal ruler starts at the left edge, above the vertical one, while the page starts
  // kRulerSize further right; the offset makes up for that. The vertical ruler begins level with
  // the page's top and needs none.
  rulerScoutH->SetOffset(kRulerSize);
  rulerScoutV = new TBrinRuler(panRulerBack);
  rulerScoutV->setObjectName(QStringLiteral("rulerScoutV"));
  rulerScoutV->SetOrientation(orientVertical);
  rulerScoutV->SetOffset(0);
  panScout = Panel(panRulerBack, "panScout");
  auto* scoutLayout = new QVBoxLayout(panScout);
  scoutLayout->setContentsMargins(0, 0, 0, 0);
  ctlScout = new TFrameScout(panScout);
  ctlScout->setObjectName(QStringLiteral("ctlScout"));
  ctlScout->SetHistoryMaxCount(10);
  ctlScout->SetWebActive(true);
  ctlScout->SetTimeOut(0);
  ctlScout->SetDefFontName(QStringLiteral("Times New Roman"));
  ctlScout->SetDefPreFontName(QStringLiteral("Courier New"));
  scoutLayout->addWidget(ctlScout);
  splitViewer = new QWidget(panRulerBack);
  splitViewer->setObjectName(QStringLiteral("splitViewer"));
  splitViewer->setCursor(Qt::SplitHCursor);
  splitViewer->setAutoFillBackground(true);
  splitViewer->installEventFilter(this);
  panViewWidth = Panel(panRulerBack, "panViewWidth");
  panViewWidth->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panViewWidth->setLineWidth(2);
  panViewWidth->setContextMenuPolicy(Qt::CustomContextMenu);
  editScoutWidth = new QLineEdit(panViewWidth);
  editScoutWidth->setObjectName(QStringLiteral("editScoutWidth"));
  editScoutWidth->setFrame(false);
  // Fits inside the frame of panViewWidth, which LayoutViewer makes 32 by 21 with a border of 2: 2
  // + 28 + 2 = 32 across and 2 + 17 + 2 = 21 down. Change one of them and the other must follow.
  editScoutWidth->setGeometry(2, 2, 28, 17);
  editScoutWidth->setContextMenuPolicy(Qt::CustomContextMenu);
  panFiller = new QWidget(panRulerBack);
  panFiller->setObjectName(QStringLiteral("panFiller"));

  popScout = new QMenu(this);
  popScout->setObjectName(QStringLiteral("popScout"));
  popBack = popScout->addAction(QStringLiteral("Back"), this, [this] { PreviewBack(); });
  popForward = popScout->addAction(QStringLiteral("Forward"), this, [this] { PreviewForward(); });
  popScoutRefresh = popScout->addAction(QStringLiteral("Refresh"), this, [this] { popScoutRefreshClick(); });
  popScoutStop = popScout->addAction(QStringLiteral("Stop"), this, [this] { StopPreview(); });
  popScout->addSeparator();
  popSource = popScout->addAction(QStringLiteral("View Document Source"), this, [this] { btnGetPageClick(); });
  popBack->setObjectName(QStringLiteral("popBack"));
  popForward->setObjectName(QStringLiteral("popForward"));
  popScoutRefresh->setObjectName(QStringLiteral("popScoutRefresh"));
  popScoutStop->setObjectName(QStringLiteral("popScoutStop"));
  popSource->setObjectName(QStringLiteral("popSource"));
  ctlScout->SetPopupMenu(popScout);

  popScoutWidth = new QMenu(this);
  popScoutWidth->setObjectName(QStringLiteral("popScoutWidth"));
  mnu640 = popScoutWidth->addAction(QStringLiteral("640 Pixels Wide"), this, [this] { mnu640Click(); });
  mnu800 = popScoutWidth->addAction(QStringLiteral("800 Pixels Wide"), this, [this] { mnu800Click(); });
  mnu1024 = popScoutWidth->addAction(QStringLiteral("1024 Pxiels Wide"), this, [this] { mnu1024Click(); });
  popScoutWidth->addSeparator();
  mnuScreen = popScoutWidth->addAction(QStringLiteral("Fit To Screen Width"), this, [this] { mnuScreenClick(); });
  // The edit lies on top of the panel and covers its inside, so both must offer the menu. The
  // position arrives in the coordinates of the sender, hence the captured w for the mapping.
  for (QWidget* w : {static_cast<QWidget*>(panViewWidth), static_cast<QWidget*>(editScoutWidth)}) {
    connect(w, &QWidget::customContextMenuRequested, this,
            [this, w](const QPoint& at) { popScoutWidth->popup(w->mapToGlobal(at)); });
  }
  // textChanged also fires for text set by code. The width menu and the splitter depend on this:
  // they just write a number into the box and let WidthEditChange do the rest.
  connect(editScoutWidth, &QLineEdit::textChanged, this, [this] { WidthEditChange(); });

  // A child of pnlCentre and not of the pane, because the line has to be drawn above the pane's
  // top edge when the separator is dragged upwards.
  DragLine = new QRubberBand(QRubberBand::Line, Frame.pnlCentre);
  DragLine->hide();

  // Directly below the document area, sharing its room.
  const int at = Frame.CentreLayout->indexOf(mdiClient());
  Frame.CentreLayout->insertWidget(at + 1, panBack);
  // The centre can change size while the window does not, for instance when something beside it
  // opens or closes; eventFilter then starts the same quiet period as resizeEvent.
  Frame.pnlCentre->installEventFilter(this);

  HookPreviewEvents();
  ArrangePreview(2);
  LayoutToolbar();
}

// Sets the glyphs that do not depend on the toolbar's form, and a first one for btnShowScout that
// ApplyToolbar replaces. SetGlyph empties the button's text, so btnRuler loses its word here while
// btnScout keeps its own.
void TfrmMainScout::LoadPreviewGlyphs() {
  SetGlyph(btnBack, QStringLiteral("bmpScoutBack"));
  SetGlyph(btnForward, QStringLiteral("bmpScoutForward"));
  SetGlyph(btnAbort, QStringLiteral("bmpScoutAbort"));
  SetGlyph(btnShowScout, QStringLiteral("bmpScoutExpand"));
  SetGlyph(btnGetPage, QStringLiteral("bmpScoutGetPage"));
  SetGlyph(btnRuler, QStringLiteral("bmpRulerToggle"));
}

// Ties the browser's signals to the window: history changes update the buttons and the address
// box, the end of processing releases a waiting push, and link and connection states go to the
// status line.
void TfrmMainScout::HookPreviewEvents() {
  connect(ctlScout, &TFrameScout::OnHistoryChange, this, [this] { PreviewHistoryChange(); });
  ctlScout->OnHotSpotTargetClick = [](QObject*, const QString&, const QString&, bool&) {};
  connect(ctlScout, &TFrameScout::OnHotSpotTargetCovered, this,
          [](QObject*, const QString&, const QString& url, const QString& qurl) {
            ShowPreviewStatusText(url.isEmpty() ? QString() : qurl);
          });
  connect(ctlScout, &TFrameScout::OnProcessing, this, [this](QObject*, bool on) {
    // Stop is usable just as long as the browser reports that it is processing.
    btnAbort->setEnabled(on);
    if (!on) {
      ShowPreviewStatusText(QStringLiteral("Site Completed."));
      // A push that waited for the browser runs once it is free.
      if (pending_.Waiting()) pushRetry_.start(0);
    }
  });
  connect(ctlScout, &TFrameScout::OnStateChange, this, [this](TMyHttpState state) {
    if (state == hsDnsLookup) ShowPreviewStatusText(QStringLiteral("Connecting to ") + ctlScout->GetHostName() + "...");
    else if (state == hsWaitingHeader) ShowPreviewStatusText(ctlScout->GetHostName() + QStringLiteral(" found. Loading Site."));
  });
}

// ---------------------------------------------------------------------------
// Placing the pane

TfrmDoc* TfrmMainScout::ActiveDocument() const {
  // Null both without an MDI area and without an active document; callers have to test it even
  // when DocumentCount is above zero.
  TMDI* mdi = MDI();
  return mdi ? mdi->ActiveDocument() : nullptr;
}

// Answers the name of the active document when the address is that document's preview file, so
// that a page previewed from "about.html" is downloaded under that name. Any other address, an
// unnamed document or no document gives an empty string.
QString TfrmMainScout::DownloadPageName(const QString& url) const {
  TfrmDoc* doc = DocumentCount() > 0 ? ActiveDocument() : nullptr;
  if (!doc || doc->FileName().isEmpty() || url.isEmpty()) return {};
  if (QDir::cleanPath(url) != QDir::cleanPath(doc->PreviewFileName())) return {};
  return QFileInfo(doc->FileName()).fileName();
}

int TfrmMainScout::DocumentCount() const {
  TMDI* mdi = MDI();
  return mdi ? mdi->Count() : 0;
}

// The room is what the document area and the pane share, from the document
// area's top; the documents' tab strip and whatever else sits in the centre
// keep their own heights.
void TfrmMainScout::MeasureRoom() {
  if (!panBack) return;
  Pane.RoomTop = 0;
  // A visible pane has taken its height from the document area, so the two are added: 400 + 200
  // gives 600. With the pane hidden the document area already fills the 600 alone. isHidden is
  // asked because isVisible would also be false while the window itself is not shown.
  Pane.RoomBottom = mdiClient()->height() + (panBack->isHidden() ? 0 : panBack->height());
}

// Carries what Pane has decided to the widgets. RoomBottom must be fresh, so the callers run
// MeasureRoom before they change Pane: a bottom of 600 and a top of 400 give a pane 200 high. A
// top below the room's bottom gives 0 instead of a negative height.
void TfrmMainScout::ApplyPane() {
  if (!panBack) return;
  const int height = qMax(0, Pane.RoomBottom - Pane.Top);
  panBack->setFixedHeight(Pane.Visible ? height : 0);
  panBack->setVisible(Pane.Visible);
  // Makes the layout take effect at once; otherwise LayoutViewer would read the viewport's size
  // from before the change.
  Frame.CentreLayout->activate();
  LayoutViewer();
}

// Measures, lets Pane decide by mode, then lays out the toolbar and the pane. Mode 2 additionally
// hands Pane the lower edge of the active document, when there is a usable one.
void TfrmMainScout::ArrangePreview(int mode) {
  if (!panBack) return;
  MeasureRoom();
  std::optional<int> documentBottom;
  if (mode == 2) {
    if (TfrmDoc* doc = ActiveDocument(); doc && doc->window() == this) {
      // The parent is the frame around the document inside the document area; its edge counts, not
      // that of the document within it.
      QWidget* frame = doc->parentWidget() ? doc->parentWidget() : doc;
      const int bottom = frame->mapTo(mdiClient(), QPoint(0, frame->height())).y();
      // An edge at or above the room's top, or at or below its bottom, leaves no split to derive,
      // so Pane gets no edge at all and decides without it.
      if (bottom > 0 && bottom < Pane.RoomBottom) documentBottom = bottom;
    }
  }
  Pane.ArrangePreview(mode, documentBottom);
  LayoutToolbar();
  ApplyPane();
}

// Used after the room has changed its height: Pane gets the new bottom first and then the chance
// to correct its top against it.
void TfrmMainScout::d97BottomResize() {
  if (!panBack) return;
  MeasureRoom();
  Pane.BottomResized();
  ApplyPane();
}

void TfrmMainScout::resizeEvent(QResizeEvent* event) {
  TfrmMain::resizeEvent(event);
  // The pane is placed once the window has stopped changing size.
  if (panBack && StartupComplete) {
    // Every further resize starts the timer anew, so a long drag of the window's edge ends in a
    // single EndSizeMove after the last one. Before start-up is complete nothing is scheduled,
    // because timConfigTimer does the first placing.
    Pane.LayoutEnabled = false;
    sizeMove_.start();
  }
}

// Ends the quiet period begun by resizeEvent or eventFilter. The flag goes back on before the pane
// is arranged, and the correction against the new bottom follows the arranging.
void TfrmMainScout::EndSizeMove() {
  Pane.LayoutEnabled = true;
  ArrangePreview(1);
  if (StartupComplete) d97BottomResize();
}

void TfrmMainScout::btnScoutMaxClick() {
  MeasureRoom();
  Pane.SetPaneMode(pmPreviewMax);
  ApplyPane();
}

void TfrmMainScout::btnScoutMinClick() {
  // The page is about to go out of sight, so a load still running is ended first.
  StopPreview();
  MeasureRoom();
  Pane.SetPaneMode(pmEditorMax);
  ApplyPane();
}

void TfrmMainScout::btnScoutRestoreClick() {
  MeasureRoom();
  Pane.RestoreSplit();
  ApplyPane();
}

// Follows the button's check mark, which must be set before the call; timConfigTimer uses it that
// way at start-up. After the pane is placed it gets something to show: the placeholder page
// without documents, otherwise the active document. Remember is off, so a following
// RefreshDocument queues the text again instead of taking it as already sent.
void TfrmMainScout::btnScoutClick() {
  btnRuler->setEnabled(btnScout->isChecked());
  MeasureRoom();
  Pane.ShowPane(btnScout->isChecked());
  ApplyPane();
  if (DocumentCount() == 0) ShowPlaceholderIfNoDocuments(false);
  else if (TfrmDoc* doc = ActiveDocument(); doc && IsPreviewVisible())
    QueueDocument(doc->PreviewFileName(), *doc, {.Remember = false});
}

TFrameScout* TfrmMainScout::PreviewBrowser() const { return ctlScout.data(); }

// Asks Pane and not the widget, so the answer does not change when the whole window is hidden or
// minimized.
bool TfrmMainScout::IsPreviewVisible() const { return panBack && Pane.Visible; }

// ---------------------------------------------------------------------------
// The separator

void TfrmMainScout::DrawSeparatorLine() {
  if (!DragLine) return;
  const QPoint origin = panScoutToolbarSeperator->mapTo(Frame.pnlCentre, QPoint(0, Pane.DragPos));
  DragLine->setGeometry(origin.x(), origin.y(), panScoutToolbarSeperator->width(), 2);
  DragLine->show();
  DragLine->raise();
}

// During a drag just the line moves; the pane takes its new size once, on release. The scout
// settings are suspended on the press and resumed on the release, so a new way out of a drag must
// resume them as well.
void TfrmMainScout::SeparatorMouse(QEvent* event) {
  auto* mouse = static_cast<QMouseEvent*>(event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      // Starts a drag for the left button alone: no second button held, no modifier key, and the
      // split cursor showing on the separator.
      if (mouse->button() == Qt::LeftButton && mouse->buttons() == Qt::LeftButton &&
          mouse->modifiers() == Qt::NoModifier && panScoutToolbarSeperator->cursor().shape() == Qt::SplitVCursor) {
        MeasureRoom();
        Pane.BeginSeparatorDrag();
        if (TScout* settings = ScoutSettings()) settings->Suspend();
        DrawSeparatorLine();
      }
      break;
    case QEvent::MouseMove:
      if (Pane.Dragging) {
        // The position is relative to the separator, which stays where it is during the drag. Qt
        // keeps sending the moves here while the button is held, so the values may be negative or
        // lie beyond its height.
        Pane.MoveSeparatorDrag(int(mouse->position().y()));
        DrawSeparatorLine();
      }
      break;
    case QEvent::MouseButtonRelease:
      if (Pane.Dragging) {
        DragLine->hide();
        Pane.EndSeparatorDrag(false);
        ApplyPane();
        if (TScout* settings = ScoutSettings()) settings->Resume();
      }
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Toolbar

void TfrmMainScout::ExpandPreviewToolbar(bool full) {
  MeasureRoom();
  // Kept in form_ because LayoutToolbar reads the height and the place of the refresh button from
  // it on each later resize, without asking Pane again.
  form_ = Pane.ExpandToolbar(full);
  ApplyToolbar(form_);
  ApplyPane();
}

void TfrmMainScout::ApplyToolbar(const TToolbarForm& form) {
  panScoutToolbar->setFixedHeight(form.Height);
  for (QToolButton* b : {btnBack, btnForward, btnAbort}) b->setVisible(form.NavigationVisible);
  cmbURL->setVisible(form.AddressVisible);
  btnGetPage->setVisible(form.AddressVisible);
  btnRefresh->setParent(form.RefreshOnRightPanel ? panRightAlign : panScoutToolbar);
  // setParent hides a widget, so the button has to be shown again after every change of parent.
  btnRefresh->show();
  SetGlyph(btnRefresh, form.RefreshGlyph);
  SetGlyph(btnShowScout, form.ShowScoutGlyph);
  SetGlyph(btnScoutMin, form.MinGlyph);
  SetGlyph(btnScoutMax, form.MaxGlyph);
  SetGlyph(btnScoutRestore, form.RestoreGlyph);
  LayoutToolbar();
}

// Places the toolbar's children from form_ and the toolbar's current width. From the left come the
// options toggle, the three navigation buttons, the refresh button where the form puts it there,
// the download button and the address box; panRightAlign holds the right edge. The order of the
// statements matters, since later places are read from geometry set earlier.
void TfrmMainScout::LayoutToolbar() {
  if (!panScoutToolbar) return;
  const int h = form_.Height;
  const int button = kFullToolbarHeight;
  btnShowScout->setGeometry(1, 0, 12, h);
  // right() is the last pixel inside the button, hence the + 1. With a left edge of 1 and a width
  // of 12 it is 12, so the next button starts at 12 + 1 + 10 = 23.
  int x = btnShowScout->geometry().right() + 1 + 10;
  for (QToolButton* b : {btnBack, btnForward, btnAbort}) {
    b->setGeometry(x, 0, button, h);
    x += button;
  }
  // Where the three view buttons begin inside panRightAlign: after the refresh button when it sits
  // there, at 0 when it stands in the toolbar instead.
  int right = 0;
  if (form_.RefreshOnRightPanel) {
    btnRefresh->setGeometry(0, 0, button, h);
    right = button;
  } else {
    btnRefresh->setGeometry(x, 0, button, h);
    right = 0;
  }
  btnScoutMin->setGeometry(right, 0, button, h);
  btnScoutMax->setGeometry(right + button, 0, button, h);
  btnScoutRestore->setGeometry(right + 2 * button, 0, button, h);
  const int rightWidth = btnScoutRestore->geometry().right() + 1;
  panRightAlign->setGeometry(panScoutToolbar->width() - rightWidth, 0, rightWidth, h);
  // Twice the width leaves one free slot after the stop button, the one the refresh button takes
  // when it stands in the toolbar.
  btnGetPage->setGeometry(btnAbort->x() + 2 * btnAbort->width(), 0, 44, h);
  const int left = btnGetPage->geometry().right() + 1;
  // The box takes what is left between the download button and the right panel. In a narrow
  // toolbar that difference can fall below zero, so at least 20 pixels are kept.
  cmbURL->setGeometry(left, 1, qMax(20, panScoutToolbar->width() - left - rightWidth), qMax(0, h - 1));
}

void TfrmMainScout::btnShowScoutClick() {
  // The address box belongs to the large form, so its visibility tells which form is on and the
  // click asks for the other one.
  ExpandPreviewToolbar(!cmbURL->isVisible());
  ArrangePreview(0);
}

// ---------------------------------------------------------------------------
// Ruler and page width

void TfrmMainScout::LayoutViewer() {
  if (!scrViewer) return;
  // Everything below is worked out from the viewport's current size, so this has to run again
  // whenever the viewport, the page width or the ruler changes.
  const QSize view = scrViewer->viewport()->size();
  const bool ruler = Pane.RulerShown;
  rulerScoutH->setVisible(ruler);
  rulerScoutV->setVisible(ruler);
  splitViewer->setVisible(ruler);
  panViewWidth->setVisible(ruler);
  panFiller->setVisible(ruler);
  bevToolbar->setVisible(Pane.BevelVisible);
  // Without a ruler the page simply fills the view: the content is as large as the viewport and
  // there is nothing to scroll.
  if (!ruler) {
    panRulerBack->resize(view);
    panScout->setGeometry(QRect(QPoint(0, 0), view));
    return;
  }
  const int page = Pane.PageWidth;
  // The scroll range reaches a little past the page and its splitter.
  const int width = qMax(view.width(), kRulerSize + page + 30);
  panRulerBack->resize(width, view.height());
  const int below = qMax(0, view.height() - kRulerSize);
  rulerScoutH->setGeometry(0, 0, width, kRulerSize);
  rulerScoutV->setGeometry(0, kRulerSize, kRulerSize, below);
  panScout->setGeometry(kRulerSize, kRulerSize, page, below);
  splitViewer->setGeometry(kRulerSize + page, kRulerSize, kSplitterWidth, below);
  const int splitRight = kRulerSize + page + kSplitterWidth;
  // The box ends flush with the splitter's right edge. For a page of 800 the splitter ends at
  // kRulerSize + 808, so the box starts at kRulerSize + 776.
  panViewWidth->setGeometry(splitRight - 32, 0, 32, 21);
  // The box lies over the horizontal ruler, which spans the whole width, and must be above it to
  // be seen and clicked.
  panViewWidth->raise();
  // Covers the rest to the right of the splitter: 830 - 808 = 22 pixels in the example of an 800
  // page that is wider than its view.
  panFiller->setGeometry(splitRight, kRulerSize, qMax(0, width - splitRight), below);
}

void TfrmMainScout::btnRulerClick() {
  const bool shown = btnRuler->isChecked();
  Pane.ApplyRuler(shown);
  if (shown) {
    // The box is only brought in line with Pane here. Unblocked, a changed text would run
    // WidthEditChange, which stores the width and scrolls the view.
    const QSignalBlocker block(editScoutWidth);
    editScoutWidth->setText(QString::number(Pane.PageWidth));
  }
  LayoutViewer();
}

// The width lives in two places: Pane uses it for the layout, the scout settings keep it for the
// next FormCreate. Both are set here so that they stay equal.
void TfrmMainScout::SetPageWidth(int width) {
  Pane.PageWidth = width;
  TScout::SetScoutWidth(width);
  LayoutViewer();
  // The width box stands at the page's right end, which may now lie outside the view; scrolling to
  // it keeps the box in sight while its number is being changed.
  scrViewer->ensureWidgetVisible(panViewWidth, 0, 0);
}

// Meeting point of all width changes, whether typed, picked from the menu or dragged. The parser
// may return a width to apply, a corrected text for the box, both or neither. The corrected text
// goes in with signals blocked, or it would start this method again.
void TfrmMainScout::WidthEditChange() {
  const TPreviewPaneLogic::TWidthChange change = TPreviewPaneLogic::WidthEditChange(editScoutWidth->text());
  if (change.Width) SetPageWidth(*change.Width);
  if (change.BoxText) {
    const QSignalBlocker block(editScoutWidth);
    editScoutWidth->setText(*change.BoxText);
  }
}

// Writes the dragged width into the box; its textChanged then brings Pane, the stored setting and
// the rest of the layout up to date.
void TfrmMainScout::ViewerResized() { editScoutWidth->setText(QString::number(panScout->width())); }

void TfrmMainScout::mnu640Click() { editScoutWidth->setText(QStringLiteral("640")); }
void TfrmMainScout::mnu800Click() { editScoutWidth->setText(QStringLiteral("800")); }
void TfrmMainScout::mnu1024Click() { editScoutWidth->setText(QStringLiteral("1024")); }
void TfrmMainScout::mnuScreenClick() {
  // Leaves room for the splitter and the inside of the width box. In a viewport of 1000 that is
  // 1000 - 8 - 28 = 964, the 28 being the box's 32 less its border of 2 on either side.
  editScoutWidth->setText(
      QString::number(scrViewer->viewport()->width() - kSplitterWidth - panViewWidth->contentsRect().width()));
}

// splitterDragX_ holds how far inside the splitter it was gripped, and a negative value means that
// no drag is on. While dragging just the page and the splitter follow the mouse; the width is
// stored once, on release.
void TfrmMainScout::SplitterMouse(QEvent* event) {
  auto* mouse = static_cast<QMouseEvent*>(event);
  // Taken in the coordinates of panRulerBack because the splitter itself moves with the mouse;
  // positions relative to it would shift with each step.
  const int x = int(splitViewer->mapTo(panRulerBack, mouse->position().toPoint()).x());
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (mouse->button() == Qt::LeftButton) splitterDragX_ = x - splitViewer->x();
      break;
    case QEvent::MouseMove:
      if (splitterDragX_ >= 0) {
        // Undoes the grip and the ruler's width. Gripped 3 pixels in, with the mouse at kRulerSize
        // + 703, the page becomes 700 wide. The bounds keep the page within the allowed widths
        // however far the mouse goes.
        const int page = qBound(kMinPageWidth, x - splitterDragX_ - kRulerSize, kMaxPageWidth);
        panScout->resize(page, panScout->height());
        splitViewer->move(kRulerSize + page, splitViewer->y());
      }
      break;
    case QEvent::MouseButtonRelease:
      if (splitterDragX_ >= 0) {
        splitterDragX_ = -1;
        ViewerResized();
      }
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Events of the controls

bool TfrmMainScout::eventFilter(QObject* watched, QEvent* event) {
  // One filter serves all the watched widgets. Apart from the drags and drops answered for the
  // address box, each event is passed on to the base class after its work here, so the widgets
  // still handle it themselves.
  if (watched == panBack && event->type() == QEvent::MouseButtonPress) {
    FocusPreview();
  } else if (watched == panScoutToolbarSeperator) {
    SeparatorMouse(event);
  } else if (watched == splitViewer) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
        event->type() == QEvent::MouseButtonRelease)
      SplitterMouse(event);
  } else if (watched == panScoutToolbar && event->type() == QEvent::Resize) {
    LayoutToolbar();
  } else if (scrViewer && watched == scrViewer->viewport() && event->type() == QEvent::Resize) {
    LayoutViewer();
  } else if (watched == cmbURL) {
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
      // Drag enter and drag move events are both derived from QDropEvent, so this one cast gives
      // the source for either.
      auto* drag = static_cast<QDropEvent*>(event);
      QString address;
      // Accepted only when the source yields a favourite's address. Other drags go on to the box's
      // own handling.
      if (MainWindowParts().FavouriteAddress(drag->source(), address)) {
        drag->acceptProposedAction();
        return true;
      }
    } else if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      cmbURLDragDrop(drop->source());
      drop->acceptProposedAction();
      return true;
    }
  } else if (watched == Frame.pnlCentre && event->type() == QEvent::Resize && StartupComplete && panBack) {
    // Same delay as in resizeEvent, for changes of the centre that do not come from the window
    // itself.
    Pane.LayoutEnabled = false;
    sizeMove_.start();
  }
  return TfrmMain::eventFilter(watched, event);
}

// Gives the keyboard to the preview after a press that no control of the pane took. In the
// built-in browser the active view is preferred, then the first view, then the browser control
// itself.
void TfrmMainScout::FocusPreview() {
  if (!panScout) return;
  QWidget* focused = QApplication::focusWidget();
  // A control of the page that has the keys keeps them.
  if (focused && panScout->isAncestorOf(focused)) return;
  QWidget* target = nullptr;
  if (ctlScout && ctlScout->parentWidget() == panScout) {
    target = ctlScout->GetActiveView();
    if (!target && ctlScout->ViewCount() > 0) target = ctlScout->GetView(0);
    if (!target) target = ctlScout;
  } else {
    // A window that previews through another browser shows it here.
    for (QWidget* child : panScout->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!child->isHidden()) {
        target = child;
        break;
      }
  }
  if (target) target->setFocus(Qt::MouseFocusReason);
}

void TfrmMainScout::cmbURLClick() {
  const QString address = cmbURL->currentText().trimmed();
  // One Enter can arrive twice, as returnPressed and as activated. The flag lets the first through
  // and drops the second.
  if (address.isEmpty() || clickedAddress_) return;
  clickedAddress_ = true;
  QString error;
  if (!NavigatePreview(address, &error) && !error.isEmpty()) ShowError(error);
  // The address joins the list whether or not it could be opened, so a mistyped one can be picked
  // and corrected.
  cmbURL->AddTypedURL();
  // Cleared once this key press or choice has been handled whole.
  QTimer::singleShot(0, this, [this] { clickedAddress_ = false; });
}

// Takes any object that can stand for a favourite: the source of a drop, or the sender of the
// "View Page" commands further down. An object without an address is ignored, and the box then
// keeps its text.
void TfrmMainScout::cmbURLDragDrop(QObject* source) {
  QString address;
  if (!MainWindowParts().FavouriteAddress(source, address)) return;
  address = address.trimmed();
  if (address.isEmpty()) return;
  cmbURL->setEditText(address);
  QString error;
  if (!NavigatePreview(address, &error) && !error.isEmpty()) ShowError(error);
  cmbURL->AddTypedURL();
}

void TfrmMainScout::PreviewHistoryChange() {
  if (!ctlScout) return;
  // The history runs from the newest entry at 0 to the oldest. With three entries and index 0,
  // back is possible (0 < 2) and forward is not; at index 2 it is the other way round. An empty
  // history gives a limit of -1 and leaves back disabled.
  const int index = ctlScout->HistoryIndex();
  const int entries = int(ctlScout->History().size());
  btnForward->setEnabled(index > 0);
  popForward->setEnabled(index > 0);
  btnBack->setEnabled(index < entries - 1);
  popBack->setEnabled(index < entries - 1);
  TAddressQuery query;
  if (entries > 0) query.Newest = ctlScout->History().front().Name;
  query.UntitledPreviewFile = GetTempPreviewFileName();
  TfrmDoc* doc = ActiveDocument();
  query.HasDocument = DocumentCount() > 0 && doc;
  if (doc) {
    query.ActivePreviewFile = doc->PreviewFileName();
    query.ActiveFileName = doc->FileName();
  }
  query.BoxText = cmbURL->currentText();
  query.PlaceholderFile = PlaceholderFile();
  const QString text = AddressAfterHistoryChange(query);
  // Written only when it differs, since setting the text moves the cursor even if the words stay
  // the same.
  if (text != cmbURL->currentText()) cmbURL->setEditText(text);
}

void TfrmMainScout::ShowError(const QString& error) { MessageDlg(error, mtError, mbOK); }

// ---------------------------------------------------------------------------
// The browser's operations

void TfrmMainScout::StopPreview() {
  if (ctlScout) ctlScout->Abort();
}

// Older pages have higher indexes, so back adds one and forward takes one away. The buttons and
// menu entries are disabled at the ends by PreviewHistoryChange.
void TfrmMainScout::PreviewBack() {
  if (ctlScout) ctlScout->SetHistoryIndex(ctlScout->HistoryIndex() + 1);
}

void TfrmMainScout::PreviewForward() {
  if (ctlScout) ctlScout->SetHistoryIndex(ctlScout->HistoryIndex() - 1);
}

void TfrmMainScout::GetPreviewURL(QString& url) { url = ctlScout ? ctlScout->GetDocumentName() : QString(); }

void TfrmMainScout::GetPreviewSource(QString& text) { text = ctlScout ? ctlScout->GetHTMLSource() : QString(); }

// A missing browser counts as busy too, so code that has passed this test may use ctlScout without
// asking again.
bool TfrmMainScout::PreviewBusy() const {
  return pushing_ || writing_ || !ctlScout || ctlScout->IsProcessing() || MainWindowParts().HelpViewerBusy();
}

// True means opened or, with the browser busy, queued; in the second case a failure comes later
// and is shown in a message if the caller passed an error. The queued push has no text, so
// StartPush skips the writing and goes straight to the opening. Exceptions from the browser end
// here and become text, which is filled in only if error is not null.
bool TfrmMainScout::NavigatePreview(const QString& url, QString* error) {
  if (!ctlScout) return false;
  // A push opens its file here once the browser is free.
  if (!pushing_ && PreviewBusy()) {
    pending_.Queue({url, QString(), false, error != nullptr, false});
    pushRetry_.start();
    return true;
  }
  try {
    if (ctlScout->Navigate(url)) return true;
    if (error) *error = QStringLiteral("Can't locate file: ") + url;
  } catch (const EScoutLoadError& e) {
    if (error) *error = e.Message;
  } catch (const std::exception& e) {
    if (error) *error = QString::fromLocal8Bit(e.what());
  }
  return false;
}

void TfrmMainScout::SayUnwrittenPreview(const QString& say, bool) { ShowStatusText(say); }

// Settled means that a page is open, none is being processed and no push is waiting to replace it.
bool TfrmMainScout::PreviewSettled() const {
  return ctlScout && !PreviewPushWaiting() && !ctlScout->IsProcessing() && !ctlScout->GetDocumentName().isEmpty();
}

void TfrmMainScout::SetPreviewDeferredPaint(bool value) {
  if (ctlScout) ctlScout->SetDeferredPaint(value);
}

// ---------------------------------------------------------------------------
// Pushing documents

void TfrmMainScout::LoadPreviewText(const QString& fileName, const QString& text) {
  QueuePage({fileName, text, false, false, true});
}

// For pages that are not the current text of a document. Both document pointers are cleared, so
// the next push of any document starts at its top and is not skipped as unchanged.
void TfrmMainScout::QueuePage(TPendingPush::TPush push) {
  docPushed_ = nullptr;
  docShown_ = nullptr;
  pending_.Queue(std::move(push));
  pushSoon_.start();
}

// Takes a text from the caller and asks for the scroll positions to be kept. docPushed_ is cleared
// because this text need not be the document's own, but docShown_ stays. False means that nothing
// was queued, for want of a document or a visible pane.
bool TfrmMainScout::RefreshPreview(const QString& fileName, const QString& text, bool report) {
  if (DocumentCount() == 0 || !IsPreviewVisible()) return false;
  docPushed_ = nullptr;
  pending_.Queue({fileName, text, true, report, true});
  pushSoon_.start();
  return true;
}

// Returns true also when nothing had to be sent, since the preview is then already right. A
// waiting push is looked at before the page now shown, because it is about to replace that page.
// False is kept for no documents or a hidden pane.
bool TfrmMainScout::RefreshDocument(TfrmDoc& doc) {
  if (DocumentCount() == 0 || !IsPreviewVisible()) return false;
  const QString file = doc.PreviewFileName();
  // Unchanged since its text last went to the preview, which still holds
  // (or is about to get) it: nothing to send, and no copy of the text made.
  const QString holding = pending_.Waiting() ? pending_.Next()->FileName : ctlScout ? ctlScout->GetDocumentName() : QString();
  if (!doc.ScoutDirty() && docPushed_ == &doc && !holding.isEmpty() && QFileInfo(holding) == QFileInfo(file))
    return true;
  QueueDocument(file, doc);
  return true;
}

void TfrmMainScout::QueueDocument(const QString& fileName, TfrmDoc& doc, TDocumentPushOptions options) {
  // The text goes as it stands, without a copy: a long page would take the
  // window's time to copy.
  // The places belong to the document shown: another document's page (whose
  // preview file may well be the same, beside it) starts at its top.
  TPendingPush::TPush push{fileName, QString(), options.KeepPositions && docShown_ == &doc, options.Report, true};
  // Has to be read before docShown_ is set on the next line; afterwards the comparison would
  // always find the same document.
  push.FromTop = docShown_ != &doc;
  docShown_ = &doc;
  // The worker writes from this snapshot, so the push carries no text of its own in Text.
  push.Store = doc.TextSnapshot();
  push.Page = doc.FileName();
  push.Document = DocumentNumber(doc);
  pending_.Queue(std::move(push));
  // Noted already at queueing. Without Remember the next RefreshDocument does not take the
  // shortcut for unchanged text.
  docPushed_ = options.Remember ? &doc : nullptr;
  pushSoon_.start();
}

// Runs from the timers and starts at most one push. It first settles with a page still being read,
// then waits if the browser is busy, then drops a push that would show the same again, and only
// then starts the writing. A push with Report set was asked for expressly and is not dropped as a
// repeat.
void TfrmMainScout::RunPendingPush() {
  if (!pending_.Waiting()) return;
  if (!pushing_ && !writing_ && ctlScout && ctlScout->Reading()) {
    // A page still being read: the same text again waits for it (no
    // second reading); newer text or another page ends it unseen.
    const TPendingPush::TPush& next = *pending_.Next();
    if (!next.Report && pending_.Repeats(next, ctlScout->GetDocumentName())) {
      pending_.Take();
      return;
    }
    ctlScout->CancelReading();
    // The page was cut off half read, so it must not count as shown; otherwise a push of the same
    // text would be dropped as a repeat.
    pending_.Forget();
  }
  // Covers writing and opening as well as loading, so two pushes cannot be under way at once. The
  // waiting push stays in pending_ and is looked at again by the timer.
  if (PreviewBusy()) {
    pushRetry_.start();
    return;
  }
  std::optional<TPendingPush::TPush> push = pending_.Take();
  if (!push->Report && pending_.Repeats(*push, ctlScout->GetDocumentName())) {
    if (pending_.Waiting()) pushRetry_.start();
    return;
  }
  // Noted before the push lets its text go.
  pending_.Shown(*push);
  StartPush(std::move(*push));
}

// Notes the clicked address and the views' positions while the old page is still in the browser,
// then has the file written. A push without text names a file that exists already and goes
// directly to FinishPush as if written.
void TfrmMainScout::StartPush(TPendingPush::TPush push) {
  // The views' places are the built-in viewer's own; a window that previews
  // through another browser leaves it hidden and keeps none.
  const bool keep = push.KeepPositions && ctlScout->parentWidget() == panScout;
  TPlaces places;
  places.Clicked = ctlScout->GetClickedURL();
  if (keep)
    for (int i = 0; i < ctlScout->ViewCount(); ++i)
      if (TWebScout* view = ctlScout->GetView(i)) places.Positions.push_back(view->GetPosition());
  if (!push.HasText) {
    FinishPush(push, places, QString(), true);
    return;
  }
  // A long page takes its time to encode and write (and to reach the disk):
  // a worker does it while the window goes on answering the user. Pushes
  // that come meanwhile wait for it.
  writing_ = true;
  writingFile_ = push.FileName;
  // Shared by the worker, the closure it posts back and PreviewFileLeft, which sets it when the
  // file is no longer wanted. It is held jointly so that it outlives the window if need be, and
  // atomic because two threads use it.
  auto left = std::make_shared<std::atomic<bool>>(false);
  writingLeft_ = left;
  // The window may be destroyed while the worker runs. The worker itself does not touch it; the
  // pointer is tested in the closure that runs on the window's thread.
  QPointer<TfrmMainScout> self(this);
  QThreadPool::globalInstance()->start([self, left, push = std::move(push), places = std::move(places)]() mutable {
    QString error;
    bool written = false;
    bool outOfMemory = false;
    try {
      if (push.Store) {
        // Written as SaveTextFile writes a text, piece by piece.
        bool unfit = false;
        written = SaveOwnTextFile(*push.Store, push.FileName, TextEncoding::Utf8, eolWindows, unfit, &error);
      } else {
        written = WriteOwnFile(push.FileName, push.Text.toUtf8(), &error);
      }
    } catch (const std::bad_alloc&) {
      // Told on the window's thread; the push ends, the program goes on.
      outOfMemory = true;
    }
    // A file let go while it was written (its document closed or saved
    // elsewhere, the program ending) is removed here: the window may be
    // gone before it hears of this write.
    if (written && *left) {
      RemoveOwnFile(push.FileName);
      written = false;
    }
    // The preview reads the file; this copy of the text goes before it does.
    push.Text = QString();
    // The snapshot is let go here on the worker, not after the browser has opened the file, so a
    // long page is not held in memory twice.
    push.Store.reset();
    // Posted to the application object and not to the window, which may no longer exist to receive
    // it. The queued connection brings the closure to the window's thread, where the members and
    // widgets may be used.
    QMetaObject::invokeMethod(
        qApp,
        [self, left, push = std::move(push), places = std::move(places), error, written, outOfMemory] {
          if (!self) return;
          // Cleared before anything else: with writing_ still set PreviewBusy stays true, and a
          // push started or retried from here would just wait again.
          self->writing_ = false;
          self->writingFile_.clear();
          self->writingLeft_.reset();
          if (outOfMemory) SayNotEnoughMemoryToOpen(push.FileName);
          // Nothing is shown of a file let go, and nothing is said; the
          // page in front shows in its place.
          if (*left) {
            // RunPendingPush noted this page as shown before it was written. The file is gone, so
            // the note has to go too, or the same text would later be dropped as a repeat.
            self->pending_.Forget();
            if (self->pending_.Waiting()) self->pushRetry_.start();
            else if (TfrmDoc* front = self->FrontDocument(); !front || front != self->docShown_)
              self->PushWhatBelongsInFront();
            return;
          }
          self->FinishPush(push, places, error, written);
        },
        Qt::QueuedConnection);
  });
}

// Last step of a push, on the window's thread. It drops a page that is no longer in front, falls
// back on the document's own file if the writing failed, opens the result, and restores or resets
// the scroll positions. Each way out either restarts the timer for a waiting push or leaves none
// behind.
void TfrmMainScout::FinishPush(const TPendingPush::TPush& push, const TPlaces& places, QString error, bool written) {
  // Another page came in front while this one was written (a page closed
  // and the next opened at once, a quick switch, the last page closed): the
  // preview shows the page in front, never one behind it or one closed.
  if (!BelongsInFront(push)) {
    // The page was noted as shown but will not be. A waiting push is preferred; without one the
    // page in front is queued afresh.
    pending_.Forget();
    if (pending_.Waiting()) pushRetry_.start();
    else PushWhatBelongsInFront();
    return;
  }
  bool opened = false;
  QString file = push.FileName;
  if (!written && push.HasText && !error.isEmpty() && ctlScout) {
    // Never a wait on a file that will not come: the page's own file is
    // shown in its place, or the status line says why nothing is.
    const TUnwrittenPreview instead = PreviewOfUnwrittenFile(push.Page, QFileInfo(push.Page).isFile(), error);
    SayUnwrittenPreview(instead.Say, !instead.Show.isEmpty());
    if (!instead.Show.isEmpty()) {
      file = instead.Show;
      written = true;
      error.clear();
    }
  }
  if (written && ctlScout) {
    // Lets NavigatePreview through to the browser while other pushes see it as busy, should one be
    // tried during the opening. It must be cleared again before the timer is started below.
    pushing_ = true;
    // The pane repaints once, after the new page is in.
    panBack->setUpdatesEnabled(false);
    opened = NavigatePreview(file, &error);
    panBack->setUpdatesEnabled(true);
    pushing_ = false;
    // The positions fit only the page they were taken from, so the clicked address must be the
    // same as before. The new page may have more or fewer views, hence both limits in the loop.
    if (opened && ctlScout->GetClickedURL() == places.Clicked) {
      for (int i = 0; i < int(places.Positions.size()) && i < ctlScout->ViewCount(); ++i)
        if (TWebScout* view = ctlScout->GetView(i)) view->SetPosition(places.Positions[size_t(i)]);
    }
    if (opened && push.FromTop)
      for (int i = 0; i < ctlScout->ViewCount(); ++i)
        if (TWebScout* view = ctlScout->GetView(i)) view->ScrollTo(0);
  }
  // What shows is not the file the push wrote.
  if (!opened || file != push.FileName) pending_.Forget();
  // Failures are shown in a message just for pushes that were asked to report; others stay quiet,
  // so typing is not interrupted by a dialog.
  if (!opened && push.Report && !error.isEmpty()) ShowError(error);
  if (pending_.Waiting()) pushRetry_.start();
}

// Sends the active document to the preview if ShouldPushDocument agrees, judging by the pane's
// visibility, the size limit, the document's state and whether it has changed. The scout settings
// get the same text or, when a push already writes it, just the file's name.
void TfrmMainScout::UpdatePreview() {
  TfrmDoc* doc = ActiveDocument();
  TScout* settings = ScoutSettings();
  TPushQuery query;
  query.HasDocument = DocumentCount() > 0 && doc;
  query.DocumentSetup = doc && doc->Setup();
  query.PaneVisible = IsPreviewVisible();
  query.DisableSize = TScout::DisableSize();
  query.FileSizeLimitKB = TScout::FileSizeLimit();
  query.DocumentLength = doc ? doc->DocLength() : 0;
  query.ScoutDirty = doc && doc->ScoutDirty();
  // doc is used without a test from here on, so ShouldPushDocument has to refuse a query without a
  // document.
  if (!ShouldPushDocument(query)) return;
  const QString file = doc->PreviewFileName();
  bool queued = false;
  Guarded([&] {
    if (DocumentCount() > 0 && IsPreviewVisible()) {
      QueueDocument(file, *doc);
      queued = true;
    }
  });
  // A queued push writes the same text to the same file: written once.
  if (settings && TScout::Visible()) {
    // The settings must know the file that the queued push is going to write. Without a push they
    // are handed the text and the file name themselves.
    if (queued) settings->LastPreviewFile = file;
    else settings->UpdateDisplay(file, *doc->TextSnapshot());
  }
  // The changes up to now are on their way; RefreshDocument takes a clean document as already
  // sent.
  doc->SetScoutDirty(false);
}

// Called when the document already bears its new name. It gives up the old preview file, moves the
// preview to the new one if it showed the old, and corrects the name in the address box.
void TfrmMainScout::DocumentRenamed(const QString& oldName, const QString& newName) {
  const QString oldFile = TfrmDoc::PreviewFileNameFor(oldName);
  // The preview shows the old file, or is about to.
  QString shown;
  GetPreviewURL(shown);
  const TPendingPush::TPush* next = pending_.Next();
  const bool showing = SamePath(shown, oldFile) || (next && SamePath(next->FileName, oldFile)) ||
                       (writing_ && SamePath(writingFile_, oldFile));
  // Comes after showing has been worked out, because it can remove the very push that next points
  // to and so destroy the evidence.
  PreviewFileLeft(oldFile);
  TfrmDoc* doc = docShown_;
  if (!doc || doc->FileName() != newName) return;
  // A push to the new file moves the preview and its address there; in the
  // same folder the file stays and only the name the box shows changes.
  if (showing && !SamePath(doc->PreviewFileName(), oldFile) && DocumentCount() > 0 && IsPreviewVisible())
    QueueDocument(doc->PreviewFileName(), *doc);
  // A document without a file name stands in the address box as "Untitled", so that is the text to
  // look for. Anything else in the box was put there by the user or another page and stays.
  const QString shownName = oldName.isEmpty() ? QStringLiteral("Untitled") : oldName;
  if (cmbURL && cmbURL->currentText() == shownName) cmbURL->setEditText(newName);
}

// Called when a document gives up its preview file, by closing or by taking another name. It drops
// a waiting push that would write the file again and disowns a write already running.
void TfrmMainScout::PreviewFileLeft(const QString& file) {
  // Pages in one folder share their preview file: it stays while one of
  // them is open.
  if (TfrmDoc::PreviewFileInUse(file)) return;
  // A push without text only opens a file and writes none, so it may stay in the queue.
  if (const TPendingPush::TPush* next = pending_.Next(); next && next->HasText && SamePath(next->FileName, file))
    pending_.Take();
  // Two orders are possible. If the worker has not looked at the flag yet, it will find it set and
  // remove the file itself; if it has, the file is complete and is removed here. Setting the flag
  // first is what covers both.
  if (writing_ && writingLeft_ && SamePath(writingFile_, file)) {
    *writingLeft_ = true;
    // Written before the writer looked at the flag: removed here.
    RemoveOwnFile(file);
  }
}

// While a document is closing it is still counted, so with closing set a count of 1 gives 1 - 1 =
// 0 and the placeholder is queued.
void TfrmMainScout::ShowPlaceholderIfNoDocuments(bool closing) {
  if (DocumentCount() - (closing ? 1 : 0) <= 0 && ctlScout) ShowPlaceholderPage();
}

void TfrmMainScout::ShowPlaceholderPage() {
  TPendingPush::TPush push{PlaceholderFile(), PlaceholderHTML(), false, false, true};
  // Lets BelongsInFront judge this page by the number of open documents: if one is opened before
  // the push is finished, the placeholder is not shown.
  push.Placeholder = true;
  QueuePage(std::move(push));
}

TfrmDoc* TfrmMainScout::FrontDocument() const { return DocumentCount() > 0 ? ActiveDocument() : nullptr; }

// Decides whether a finished push may still be shown. The placeholder needs that no document is
// open, a push with number 0 belongs to no document and may always show, and any other must match
// the document now in front.
bool TfrmMainScout::BelongsInFront(const TPendingPush::TPush& push) const {
  if (push.Placeholder) return DocumentCount() == 0;
  if (push.Document == 0) return true;
  TfrmDoc* front = FrontDocument();
  // Compares numbers and not pointers, since a new document may lie at the address of a closed
  // one.
  return front && DocumentNumber(*front) == push.Document;
}

// Queues the front document, or the placeholder when none is open. With documents open but none
// active, or with the pane hidden, it leaves the preview as it is.
void TfrmMainScout::PushWhatBelongsInFront() {
  if (!ctlScout) return;
  if (TfrmDoc* front = FrontDocument()) {
    if (IsPreviewVisible()) QueueDocument(front->PreviewFileName(), *front);
  } else if (DocumentCount() == 0) {
    ShowPlaceholderPage();
  }
}

// Report makes the push run even if the text is the one already shown, and brings up a message if
// the page cannot be opened.
void TfrmMainScout::btnRefreshClick() {
  if (TfrmDoc* doc = ActiveDocument(); doc && DocumentCount() > 0 && IsPreviewVisible())
    QueueDocument(doc->PreviewFileName(), *doc, {.Report = true, .Remember = false});
}

// Differs from the toolbar's refresh in asking for the scroll positions not to be restored.
void TfrmMainScout::popScoutRefreshClick() {
  if (TfrmDoc* doc = ActiveDocument(); doc && DocumentCount() > 0)
    QueueDocument(doc->PreviewFileName(), *doc, {.KeepPositions = false, .Report = true, .Remember = false});
}

// Yes asks for a folder and downloads the page with its images, No puts the HTML source alone into
// a new document, Cancel does neither. The box supplies the question's wording and must not be
// empty, but what is fetched is the page the browser has open.
void TfrmMainScout::btnGetPageClick() {
  const QString address = cmbURL->currentText().trimmed();
  if (address.isEmpty()) return;
  const int answer = MessageDlg(QStringLiteral("Tabrix is preparing to download ") + cmbURL->currentText() +
                                    QStringLiteral(". Do you want Tabrix to ") +
                                    QStringLiteral("download the images in the document as well as the HTML file?"),
                                mtConfirmation, mbYes | mbNo | mbCancel);
  if (answer == mrYes) {
    TfrmDirList folders(this);
    folders.setWindowTitle(QStringLiteral("Choose Directory"));
    const std::optional<QString> folder = folders.ChooseDirectory(QString());
    // No folder chosen ends the whole command before anything is fetched.
    if (!folder) return;
    QString url;
    GetPreviewURL(url);
    TfrmGrabPage grab(this);
    grab.Grabber().TargetFolder = *folder;
    grab.Grabber().PageURL = url;
    grab.Grabber().PageName = DownloadPageName(url);
    grab.exec();
  } else if (answer == mrNo) {
    QString source;
    GetPreviewSource(source);
    if (TfrmDoc* doc = NewDocument()) {
      doc->SetText(source);
      LoadPreviewText(doc->PreviewFileName(), doc->Text());
      QCoreApplication::processEvents();
    }
  }
}

// ---------------------------------------------------------------------------
// Start-up, overrides and close

void TfrmMainScout::timConfigTimer() {
  InstallPreviewNeighbours(*this);
  TfrmMain::timConfigTimer();
  Guarded([&] {
    // Runs once however often the timer comes: a later mode 2 would throw away the split the user
    // has set.
    if (!placed_) {
      // The first real size of the room: the split sits two thirds down.
      placed_ = true;
      ArrangePreview(2);
      Pane.SavedTop = Pane.Top;
    }
    ArrangePreview(1);
    if (DocumentCount() == 0) ShowPlaceholderPage();
    // Setting the check mark does not emit clicked, so the handler is called by hand on the next
    // line to show or hide the pane accordingly.
    btnScout->setChecked(TabrixOptions().ShowScout());
    btnScoutClick();
    ShowPlaceholderIfNoDocuments(false);
  });
}

// Takes the browser down, from FormClose and again from the destructor. The waiting push goes
// first, so a timer that still fires finds nothing to do, and loading is stopped before the
// browser is deleted. Exceptions end here, because one leaving a destructor would end the program.
void TfrmMainScout::FreePreview() {
  try {
    pending_.Take();
    pushRetry_.stop();
    StopPreview();
    delete ctlScout.data();
    ctlScout = nullptr;
  } catch (...) {
  }
}

bool TfrmMainScout::FormClose() {
  // The base class may refuse the close; the preview must then stay whole, so nothing is taken
  // down before this answer.
  if (!TfrmMain::FormClose()) return false;
  // The download button is shown in the large toolbar alone, so its own hidden state tells the
  // form. isHidden is not affected by the pane being closed, which isVisible would be. It must be
  // read before the window goes.
  Guarded([&] { TabrixOptions().SetScoutToolbarLarge(btnGetPage && !btnGetPage->isHidden()); });
  FreePreview();
  // Follows FreePreview, so the browser no longer has the page open when its file is removed.
  QFile::remove(PlaceholderFile());
  return true;
}

// Like the other overrides below that end in ArrangePreview(0): the base class changes the panels
// beside the centre first, and the pane is then fitted to the room that is left.
void TfrmMainScout::ResourcePanelDockChange(QObject* sender) {
  TfrmMain::ResourcePanelDockChange(sender);
  ArrangePreview(0);
}
void TfrmMainScout::ResourceDocksChanged(int mode) {
  TfrmMain::ResourceDocksChanged(mode);
  ArrangePreview(0);
}
// The menu's sender is handed on in place of a drop source, so "View Page" takes the same path as
// a favourite dropped on the address box.
void TfrmMainScout::popNetscapeViewClick(QObject* sender) {
  TfrmMain::popNetscapeViewClick(sender);
  cmbURLDragDrop(sender);
}
// A favourites list's "View Page" works while a document is open and the
// preview shows.
void TfrmMainScout::EnableViewPage(QObject* menuObject) {
  // Acts on the menu's first entry and only ever enables it. The popup handlers call this after
  // the base class, so its own decision on the entry is overridden while a page can be shown and
  // left alone otherwise.
  auto* menu = qobject_cast<QMenu*>(menuObject);
  if (menu && !menu->actions().isEmpty() && DocumentCount() > 0 && IsPreviewVisible())
    menu->actions().front()->setEnabled(true);
}
void TfrmMainScout::popNetscapePopup(QObject* sender) {
  TfrmMain::popNetscapePopup(sender);
  EnableViewPage(sender);
}
void TfrmMainScout::popIEViewClick(QObject* sender) {
  TfrmMain::popIEViewClick(sender);
  cmbURLDragDrop(sender);
}
void TfrmMainScout::popIEPopup(QObject* sender) {
  TfrmMain::popIEPopup(sender);
  EnableViewPage(sender);
}
void TfrmMainScout::ResourcePanelVisibleChanged(QObject* sender) {
  TfrmMain::ResourcePanelVisibleChanged(sender);
  ArrangePreview(0);
}
void TfrmMainScout::ToggleLeftResourceTabs(QObject* sender) {
  TfrmMain::ToggleLeftResourceTabs(sender);
  ArrangePreview(0);
}
void TfrmMainScout::ToggleRightResourceTabs(QObject* sender) {
  TfrmMain::ToggleRightResourceTabs(sender);
  ArrangePreview(0);
}
void TfrmMainScout::ToggleLeftResourceManager(QObject* sender) {
  TfrmMain::ToggleLeftResourceManager(sender);
  ArrangePreview(0);
}
void TfrmMainScout::ToggleRightResourceManager(QObject* sender) {
  TfrmMain::ToggleRightResourceManager(sender);
  ArrangePreview(0);
}
void TfrmMainScout::ActiveFormChange(QObject* sender) { TfrmMain::ActiveFormChange(sender); }
// The document area ends where the pane begins through the centre's layout.
void TfrmMainScout::ClientWndProc(QEvent* message) { TfrmMain::ClientWndProc(message); }

}  // namespace tabrix::scout
